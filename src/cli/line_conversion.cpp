// SPDX-License-Identifier: MIT
#include "cli/line_conversion.h"

#include "engine/errors.h"
#include "run/entry_conversion.h"

namespace radixmill {

namespace {

// The stored exception is rethrown so its type picks the wording: an overflow gets a fixed
// sentence, any other std::exception gets its what() read as UTF-8, and anything else gets a
// generic sentence.
QString plainReason(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const engine::OverflowError&) {
        return QStringLiteral("the value is larger than the largest that can be converted "
                              "(about 1.8e308)");
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("the number could not be converted");
    }
}

} // namespace

// An ASCII line is widened directly, bypassing the decoder. Other lines go through the stateless
// system decoder, so each line decodes independently of the ones before it.
void LineConversion::decode(std::string_view bytes, std::u16string& text) {
    if (IsAscii(bytes)) {
        WidenEntry(bytes, text);
        return;
    }
    const QString decoded = decoder_.decode(QByteArrayView(bytes.data(), bytes.size()));
    text.assign(reinterpret_cast<const char16_t*>(decoded.utf16()),
                static_cast<std::size_t>(decoded.size()));
}

// A cut line is never decoded. Both a cut line and one longer than MaxTextLength characters return
// false, with the number cell emptied.
bool LineConversion::text(const LineReader::Line& line, std::u16string& number) {
    if (!line.cut)
        decode(line.text, number);
    if (!line.cut && number.size() <= engine::modNumberSystem::MaxTextLength)
        return true;
    // Too long for the rule's 16-bit counters: the row keeps neither the
    // number nor a result.
    number.clear();
    return false;
}

// Both cells are cleared first because `out` is reused from line to line. The base is passed as a
// local copy, so whatever the call does with it leaves the member unchanged for the next line.
void LineConversion::convert(const LineReader::Line& line, ConvertedLine& out) {
    out.result.clear();
    out.failure.clear();
    if (!text(line, out.number)) {
        out.failure = QStringLiteral("the line is longer than 32,767 characters");
        return;
    }
    unsigned sourceBase = sourceBase_;
    ConvertListEntry(out.number, sourceBase, targetBase_, out.result,
                     [&](int, const std::exception_ptr& error) {
                         // Only the first error reported for the line is kept as its reason.
                         if (out.failure.isEmpty())
                             out.failure = plainReason(error);
                     });
}

void LineConversion::number(const LineReader::Line& line, std::u16string& number) {
    if (!text(line, number))
        return;
    unsigned sourceBase = sourceBase_;
    // Errors are ignored here because the row's result is already known; only the rewritten number
    // is wanted.
    PrepareListEntry(number, sourceBase, [](int, const std::exception_ptr&) {});
}

void TextEncoding::append(std::string& out, std::u16string_view text) {
    // Narrowed in one sweep; undone when a character was not ASCII.
    const std::size_t at = out.size();
    out.resize(at + text.size());
    // If the OR of all characters is under 0x80, every character was ASCII and the narrowed bytes
    // stand; "1F" appends its 2 bytes directly. Otherwise the bytes are dropped and the whole text
    // is encoded.
    if (NarrowAscii(out.data() + at, text.data(), text.size()) < 0x80)
        return;
    out.resize(at);
    const QByteArray bytes =
        encoder_.encode(QStringView(text.data(), static_cast<qsizetype>(text.size())));
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace radixmill
