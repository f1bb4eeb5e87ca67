// Text advances from per-font tables; see textwidths.h. A table holds the advance of every
// printable ASCII character and, filled as pairs turn up, what each pair adds or takes away
// when shaped together (kerning, a ligature of two), in 1/64 pel, the unit of Qt's own
// advances, so the sums are exact. Sums of pairs miss what spans three characters: "fff" is a
// ligature "ff" and an "f", not two overlapping ligatures. So every run of three characters
// is checked once against its shaped advance, and a text holding a run that does not add up
// is shaped in full; so is a font whose sample texts do not add up (longer contextual forms).
// Tables are per thread: Qt's font objects are not shared across threads.
#include "platform/pm/textwidths.h"

#include "platform/pm/gpi.h"

#include <QFontMetricsF>

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace pm {
namespace {

constexpr int kFirst = 0x20;                // blank
constexpr int kLast = 0x7E;                 // tilde
constexpr int kChars = kLast - kFirst + 1;  // printable ASCII
constexpr std::int32_t kUnknown = INT32_MIN;
constexpr std::size_t kMaxTables = 16;  // fonts remembered per thread

// Texts longer than three characters whose shaped advance must equal the sum wherever their
// runs of three add up, or the font is shaped in full: its forms then depend on more context.
constexpr const char* kProbes[] = {"AVAVA",         "Th.e",  "L'Tya",       "1/2/3",
                                   "--->",          "....",  " OSTREL.INI", "file0012345 .tar.gz",
                                   "Report7654321", "WAWAW", "rt:fi_lk"};

qint64 Shaped64(const QFontMetricsF& metrics, const QString& text)
{
    return std::llround(metrics.horizontalAdvance(text) * 64.0);
}

LONG WholePels(qint64 advance64)
{
    return static_cast<LONG>(std::ceil(static_cast<double>(advance64) / 64.0 - 0.001));
}

class AdvanceTable {
public:
    explicit AdvanceTable(const QFont& font) : font_(font), metrics_(font)
    {
        for (int c = kFirst; c <= kLast; ++c)
            single_[c - kFirst] = static_cast<std::int32_t>(Shaped64(metrics_, QString(QChar(c))));
        pairs_.assign(static_cast<std::size_t>(kChars) * kChars, kUnknown);
        const std::size_t triples = static_cast<std::size_t>(kChars) * kChars * kChars;
        tripleKnown_.assign((triples + 63) / 64, 0);
        tripleAdds_.assign((triples + 63) / 64, 0);
        usable_ = true;
        for (const char* probe : kProbes) {
            const QString text = QString::fromLatin1(probe);
            const LONG length = static_cast<LONG>(text.size());
            if (Additive(probe, length) && Sum64(probe, length) != Shaped64(metrics_, text)) {
                usable_ = false;
                break;
            }
        }
    }

    const QFont& font() const { return font_; }
    bool usable() const { return usable_; }
    const QFontMetricsF& metrics() const { return metrics_; }

    qint64 Sum64(const char* text, LONG length)
    {
        qint64 total = 0;
        int previous = -1;
        for (LONG i = 0; i < length; ++i) {
            const int c = static_cast<unsigned char>(text[i]) - kFirst;
            total += single_[c];
            if (previous >= 0)
                total += Pair(previous, c);
            previous = c;
        }
        return total;
    }

    // Sum64 of a printable ASCII text whose every run of three characters adds up as its
    // pairs say, in one pass; false for any other text.
    bool Sum64IfAdditive(const char* text, LONG length, qint64& total)
    {
        total = 0;
        int previous = -1;
        for (LONG i = 0; i < length; ++i) {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            if (byte < kFirst || byte > kLast)
                return false;
            const int c = byte - kFirst;
            total += single_[c];
            if (previous >= 0)
                total += Pair(previous, c);
            previous = c;
            if (i >= 2 && !TripleAdds(text + i - 2))
                return false;
        }
        return true;
    }

    // Whether every run of three characters of the text adds up as its pairs say.
    bool Additive(const char* text, LONG length)
    {
        for (LONG i = 2; i < length; ++i) {
            if (!TripleAdds(text + i - 2))
                return false;
        }
        return true;
    }

private:
    // Whether three printable ASCII characters shaped together advance as their pairs add up;
    // shaped once per run of three and font.
    bool TripleAdds(const char* three)
    {
        const std::size_t index = TripleIndex(three);
        const std::uint64_t bit = std::uint64_t{1} << (index % 64);
        if ((tripleKnown_[index / 64] & bit) == 0) {
            tripleKnown_[index / 64] |= bit;
            const QString triple = QString::fromLatin1(three, 3);
            if (Sum64(three, 3) == Shaped64(metrics_, triple))
                tripleAdds_[index / 64] |= bit;
        }
        return (tripleAdds_[index / 64] & bit) != 0;
    }

    static std::size_t TripleIndex(const char* three)
    {
        const auto at = [three](int i) {
            return static_cast<std::size_t>(static_cast<unsigned char>(three[i]) - kFirst);
        };
        return (at(0) * kChars + at(1)) * kChars + at(2);
    }

    std::int32_t Pair(int a, int b)
    {
        std::int32_t& adjust = pairs_[static_cast<std::size_t>(a) * kChars + b];
        if (adjust == kUnknown) {
            const QChar both[2] = {QChar(a + kFirst), QChar(b + kFirst)};
            adjust = static_cast<std::int32_t>(Shaped64(metrics_, QString(both, 2)) - single_[a] - single_[b]);
        }
        return adjust;
    }

    QFont font_;
    QFontMetricsF metrics_;
    bool usable_ = false;
    std::array<std::int32_t, kChars> single_{};
    std::vector<std::int32_t> pairs_;         // kChars x kChars, kUnknown until first needed
    std::vector<std::uint64_t> tripleKnown_;  // bit per run of three: checked
    std::vector<std::uint64_t> tripleAdds_;   // bit per run of three: adds up as its pairs say
};

AdvanceTable& TableFor(const QFont& font)
{
    thread_local std::vector<std::unique_ptr<AdvanceTable>> tables;
    // The last font used comes first; a copy of the same font compares equal at once.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i]->font() == font) {
            if (i != 0)
                std::swap(tables[0], tables[i]);
            return *tables[0];
        }
    }
    if (tables.size() >= kMaxTables)
        tables.pop_back();
    tables.insert(tables.begin(), std::make_unique<AdvanceTable>(font));
    return *tables[0];
}

LONG AdvanceIn(AdvanceTable& table, const char* text, LONG length, const QString* string)
{
    if (text == nullptr || length <= 0)
        return 0;
    qint64 sum = 0;
    if (table.usable() && table.Sum64IfAdditive(text, length, sum))
        return WholePels(sum);
    if (string != nullptr)
        return WholePels(Shaped64(table.metrics(), *string));
    return WholePels(Shaped64(table.metrics(), TextFromBytes(text, length)));
}

}  // namespace

LONG TextAdvance(const QFont& font, const char* text, LONG length, const QString* string)
{
    if (text == nullptr || length <= 0)
        return 0;
    return AdvanceIn(TableFor(font), text, length, string);
}

void TextAdvances(const QFont& font, LONG count, const std::string_view* texts, LONG* advances)
{
    if (count <= 0)
        return;
    // Finding the font's table compares fonts, which costs more than summing a short name.
    AdvanceTable& table = TableFor(font);
    for (LONG i = 0; i < count; ++i)
        advances[i] = AdvanceIn(table, texts[i].data(), static_cast<LONG>(texts[i].size()), nullptr);
}

}  // namespace pm
