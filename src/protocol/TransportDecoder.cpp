/*
 * Decodes a Transport in two passes over the same bytes. WireCheck first walks the wire format,
 * enforcing the stricter rules and noting where each payload extension of Data lies; only then
 * does libprotobuf parse the message. Since libprotobuf merges repeated copies of a singular
 * message, keepLaterPayloads() finally parses the last copy again from the noted position. A
 * failure in any step leaves the output message empty.
 */
#include "protocol/TransportDecoder.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <map>
#include <set>

#include "protocol/kolvaro.pb.h"

namespace kolvaro {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::io::CodedInputStream;
using WireType = google::protobuf::internal::WireFormatLite::WireType;
using google::protobuf::internal::WireFormatLite;

// Where the last copy of each payload extension of Data starts, how long it is and how often it came.
struct Span {
    // start is the offset just after the tag, so size covers the length prefix as well as the
    // body.
    int start = 0, size = 0, copies = 0;
};
using ExtensionSpans = std::map<int, Span>;

// A checking pass over the wire with libprotobuf's readers; the decoding itself is libprotobuf's.
class WireCheck {
public:
    WireCheck(const uint8_t* data, int size) : in_(data, size) {
        // The outermost Transport uses none of the 32 levels; only messages nested in it do.
        in_.SetRecursionLimit(32);
    }

    bool transport() { return message(protocol::Transport::descriptor(), nullptr); }
    const ExtensionSpans& payloads() const { return dataSpans_; }
    const std::string& error() const { return error_; }

private:
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // Checks fields up to the current limit. `spans` is filled when the message is the Data holder.
    bool message(const Descriptor* type, ExtensionSpans* spans) {
        // One set for each message, so the same field number may appear again in a nested or
        // neighbouring message.
        std::set<int> seen;
        while (in_.BytesUntilLimit() != 0) {
            uint32_t tag = in_.ReadTagNoLastTag();
            // 0 stands for both a failed read and a tag that is itself zero.
            if (tag == 0) return fail("Bad data format: " + type->full_name() + " has a broken tag.");
            int number = static_cast<int>(WireFormatLite::GetTagFieldNumber(tag));
            auto wire = WireFormatLite::GetTagWireType(tag);
            // Reached when the wire type bits are not zero: tag byte 2 is field 0 with wire type
            // 2.
            if (number == 0) return fail("Bad data format: " + type->full_name() + " has field number 0.");
            if (wire == WireFormatLite::WIRETYPE_START_GROUP || wire == WireFormatLite::WIRETYPE_END_GROUP ||
                static_cast<int>(wire) > 5)
                return fail("Bad data format: " + type->full_name() + " has wire type " +
                            std::to_string(static_cast<int>(wire)) + ".");
            // A non-null `spans` marks the Data holder, whose fields are looked up only among the
            // extensions.
            const FieldDescriptor* field = lookUp(type, number, spans != nullptr);
            if (field && !matches(field, wire)) field = nullptr;  // skipped like an unknown field
            // Extensions are exempt, because a second copy of a payload replaces the first instead
            // of failing. A field with the wrong wire type was nulled above and does not count as
            // set.
            if (field && !field->is_repeated() && !field->is_extension() && !seen.insert(number).second)
                return fail("Bad data format: " + type->name() + "." + field->camelcase_name() +
                            " cannot be set twice.");
            int start = in_.CurrentPosition();
            if (!value(field, wire)) return false;
            if (field && field->is_extension() && spans) {
                // A later copy overwrites the position, so the span ends up at the last one while
                // copies keeps counting.
                Span& span = (*spans)[number];
                span = {start, in_.CurrentPosition() - start, span.copies + 1};
            }
        }
        return true;
    }

    const FieldDescriptor* lookUp(const Descriptor* type, int number, bool isData) {
        if (isData)
            return google::protobuf::DescriptorPool::generated_pool()->FindExtensionByNumber(type, number);
        return type->FindFieldByNumber(number);
    }

    static bool matches(const FieldDescriptor* field, WireType wire) {
        auto expected = WireFormatLite::WireTypeForFieldType(static_cast<WireFormatLite::FieldType>(field->type()));
        if (wire == expected) return true;
        // Repeated numbers may also come packed.
        return field->is_repeated() && field->is_packable() && wire == WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
    }

    // `field` is null for an unknown field; the wire type alone then tells how many bytes to pass
    // over.
    bool value(const FieldDescriptor* field, WireType wire) {
        switch (wire) {
        case WireFormatLite::WIRETYPE_VARINT: {
            uint64_t v;
            return in_.ReadVarint64(&v) || fail("Bad data format: a varint is broken or cut off.");
        }
        case WireFormatLite::WIRETYPE_FIXED64: {
            uint64_t v;
            return in_.ReadLittleEndian64(&v) || fail("Bad data format: the bytes end inside a field.");
        }
        case WireFormatLite::WIRETYPE_FIXED32: {
            uint32_t v;
            return in_.ReadLittleEndian32(&v) || fail("Bad data format: the bytes end inside a field.");
        }
        // Only length-delimited values get here from message(), which has already refused groups
        // and wire types 6 and 7.
        default:
            return delimited(field);
        }
    }

    bool delimited(const FieldDescriptor* field) {
        uint32_t length;
        if (!in_.ReadVarint32(&length)) return fail("Bad data format: a length is broken or cut off.");
        // Compared as 64 bits because an unsigned length can exceed int; passing this test also
        // makes the int casts below fit.
        if (static_cast<int64_t>(length) > in_.BytesUntilLimit())
            return fail("Bad data format: a length runs past the end of its message.");
        // Text, bytes and unknown fields are skipped without a look at their content.
        if (!field || field->cpp_type() == FieldDescriptor::CPPTYPE_STRING)
            return in_.Skip(static_cast<int>(length)) || fail("Bad data format: the bytes end inside a field.");
        // While this limit is set, BytesUntilLimit() counts to the end of this value, which is
        // where message() and packed() stop. PopLimit brings back the enclosing message's limit.
        auto limit = in_.PushLimit(static_cast<int>(length));
        bool ok;
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (!in_.IncrementRecursionDepth()) return fail("Bad data format: messages nest too deep.");
            const Descriptor* type = field->message_type();
            ok = message(type, type == protocol::Data::descriptor() ? &dataSpans_ : nullptr);
            in_.DecrementRecursionDepth();
        } else {
            ok = packed(field);
        }
        in_.PopLimit(limit);
        return ok;
    }

    bool packed(const FieldDescriptor* field) {
        auto wire = WireFormatLite::WireTypeForFieldType(static_cast<WireFormatLite::FieldType>(field->type()));
        // An element crossing the end fails: a fixed32 list of length 5 reads 4 bytes, then finds
        // only 1. The message set here replaces the one from value().
        while (in_.BytesUntilLimit() > 0)
            if (!value(field, wire)) return fail("Bad data format: a packed list does not end at its length.");
        return true;
    }

    CodedInputStream in_;
    std::string error_;
    ExtensionSpans dataSpans_;
};

// Applies the later copy of a payload that came twice in place of libprotobuf's merge.
bool keepLaterPayloads(const uint8_t* data, const ExtensionSpans& spans, protocol::Transport& out) {
    if (!out.has_data()) return true;
    protocol::Data* holder = out.mutable_data();
    const auto* reflection = holder->GetReflection();
    for (const auto& [number, span] : spans) {
        // A payload that came once was parsed correctly already.
        if (span.copies < 2) continue;
        const FieldDescriptor* field =
            google::protobuf::DescriptorPool::generated_pool()->FindExtensionByNumber(protocol::Data::descriptor(), number);
        if (!field || field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        CodedInputStream in(data + span.start, span.size);
        uint32_t length;
        if (!in.ReadVarint32(&length)) return false;
        // Drops the merged result, so a field set only in the earlier copy does not survive.
        reflection->ClearField(holder, field);
        auto* payload = reflection->MutableMessage(holder, field);
        // The difference is the size of the length prefix: a 300-byte body has a 2-byte prefix and
        // a span of 302, so parsing starts 2 bytes in.
        if (!payload->ParsePartialFromArray(data + span.start + (span.size - static_cast<int>(length)),
                                            static_cast<int>(length)))
            return false;
    }
    return true;
}

}  // namespace

bool decodeTransport(const void* data, size_t size, protocol::Transport& out, std::string* error) {
    // Cleared before any check, so an early return leaves no old content either.
    out.Clear();
    auto bytes = static_cast<const uint8_t*>(data);
    // Keeps the size within int, which the protobuf readers take.
    if (size > static_cast<size_t>(INT32_MAX / 2)) {
        if (error) *error = "Bad data format: the frame is too long.";
        return false;
    }
    WireCheck check(bytes, static_cast<int>(size));
    if (!check.transport()) {
        if (error) *error = check.error();
        return false;
    }
    // The order matters: the payloads can be replaced only after the parse has filled `out`.
    if (!out.ParsePartialFromArray(bytes, static_cast<int>(size)) || !keepLaterPayloads(bytes, check.payloads(), out)) {
        // The parse may have filled part of the message before it failed.
        out.Clear();
        if (error) *error = "Bad data format: the frame does not decode.";
        return false;
    }
    return true;
}

}  // namespace kolvaro
