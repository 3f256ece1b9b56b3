/*
 * Reads a saved queue back into reports by walking its length-prefixed frames and checking each
 * one before accepting it. The first bad frame ends the walk, since the frames behind it can no
 * longer be located reliably.
 */
#include "net/OfflineQueue.h"

#include "protocol/Currency.h"
#include "protocol/FrameReader.h"
#include "protocol/TransportDecoder.h"
#include "protocol/kolvaro.pb.h"

namespace kolvaro {

void readPayment(const protocol::Transport& transport, QueuedReport& report) {
    const auto& payment = transport.data().GetExtension(protocol::PaymentMessage::payment);
    report.orderId = payment.order_id();
    report.amount = payment.amount();
    report.currency = currencyCode(payment.currency());
}

bool splitReportQueue(const std::vector<uint8_t>& bytes, std::vector<QueuedReport>* reports) {
    size_t at = 0;
    protocol::Transport transport;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4) return false;
        // The length is big-endian and leaves out its own four bytes: 00 00 01 2C means 300, so
        // the next frame starts 304 bytes on.
        uint32_t n = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
                     bytes[at + 3];
        // Subtracting from the size, which the check above keeps from wrapping, avoids a sum that
        // could overflow.
        if (n > FrameReader::kMaxFrameLength || bytes.size() - at - 4 < n) return false;
        if (!decodeTransport(bytes.data() + at + 4, n, transport) || !transport.has_command()) return false;
        QueuedReport report;
        report.command = transport.command();
        if (report.command == protocol::Transport::C_PAYMENT) {
            if (!transport.data().HasExtension(protocol::PaymentMessage::payment)) return false;
            readPayment(transport, report);
        } else if (report.command != protocol::Transport::C_SAVE_STAT ||
                   !transport.data().HasExtension(protocol::SaveStatMessage::save_stat)) {
            return false;
        }
        report.frame.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + n));
        // Without a list the walk only validates; an empty queue passes.
        if (reports) reports->push_back(std::move(report));
        at += 4 + n;
    }
    return true;
}

}  // namespace kolvaro
