#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {
class Transport;
}

namespace kolvaro {

// One frame of the offline queue: a result report or a store-payment report.
struct QueuedReport {
    int command = 0;          // C_SAVE_STAT or C_PAYMENT
    std::vector<uint8_t> frame;  // length field included
    std::string orderId;      // the store's order id of a payment report
    double amount = 0;        // ... and the price it carries
    std::string currency;     // ISO 4217 code, "" for none
    bool sent = false;        // written on the current connection, its answer still due
};

// Fills a payment report's order id and price from its frame's payment.
void readPayment(const protocol::Transport& transport, QueuedReport& report);

// Splits a saved queue into its reports. Returns false when the bytes are anything but
// complete frames of result and payment reports back to back; `reports` then holds the
// good frames ahead of the first bad one.
bool splitReportQueue(const std::vector<uint8_t>& bytes, std::vector<QueuedReport>* reports = nullptr);

// True when a restored queue holds only complete frames of result and payment reports.
inline bool isCompleteReportQueue(const std::vector<uint8_t>& bytes) { return splitReportQueue(bytes); }

}  // namespace kolvaro
