// ExpandCommand: the placeholders of an external command, entry by entry.
#include "commands/expand.h"

#include "commands/parameters.h"
#include "platform/cmdproc.h"

namespace {

// One line being built: the text and the processor's reading of it so far, so that every
// value is quoted for the place it lands in.
class LineBuilder {
public:
    void Text(char c)
    {
        line_ += c;
        scanner_.Feed(c);
    }
    void Value(const std::string& value)
    {
        const std::string quoted = CmdQuoteValue(scanner_, value);
        line_ += quoted;
        scanner_.Feed(quoted);
    }
    const std::string& Line() const { return line_; }

private:
    std::string line_;
    CmdScanner scanner_;
};

std::string WithoutTrailingBackslash(std::string text)
{
    if (!text.empty() && text.back() == '\\')
        text.pop_back();
    return text;
}

std::string AfterLastBackslash(const std::string& text)
{
    const std::size_t backslash = text.rfind('\\');
    return backslash == std::string::npos ? text : text.substr(backslash + 1);
}

// The directory part without its drive: "\A\B" of C:\A\B\FILE, "\" of C:\FILE, "" of a text
// without any backslash.
std::string DirectoryPart(const std::string& entry)
{
    const std::size_t last = entry.rfind('\\');
    if (last == std::string::npos)
        return {};
    const bool single = entry.find('\\') == last;
    std::string part = entry.substr(0, single ? last + 1 : last);
    if (part.size() >= 2 && part[1] == ':')
        part.erase(0, 2);
    return part;
}

std::string BaseName(const std::string& entry)
{
    const std::string name = AfterLastBackslash(entry);
    return name.substr(0, name.find('.'));
}

std::string Extension(const std::string& entry)
{
    const std::size_t dot = entry.find('.');
    return dot == std::string::npos ? std::string() : entry.substr(dot + 1);
}

struct Entry {
    std::string text;  // the full path as handed over
    LONG tag = 0;
};

// The names "/l" lists: the part after the last backslash (a directory's own name, not the
// empty text after its trailing backslash); the whole text in tree mode and for directories.
std::vector<std::string> ListNames(const std::vector<Entry>& entries, bool treeMode)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries) {
        if (treeMode || entry.tag == TAG_DIRECTORY)
            names.push_back(entry.text);
        else
            names.push_back(AfterLastBackslash(WithoutTrailingBackslash(entry.text)));
    }
    return names;
}

std::vector<Entry> EntriesOf(const ItemList* list)
{
    std::vector<Entry> entries;
    if (list == nullptr)
        return entries;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        entries.push_back({ItemName(item), item->tag});
    return entries;
}

std::vector<std::string> LinesOf(const ItemList* list)
{
    std::vector<std::string> lines;
    for (const Item* item = list->first; item != nullptr; item = item->next)
        lines.push_back(ItemName(item));
    return lines;
}

// Clipboard lines go one per entry: with no entries a single blank entry stands in, and the
// shorter list repeats its last element.
void PairWithClipboard(std::vector<Entry>& entries, std::vector<std::string>& clip)
{
    if (entries.empty())
        entries.push_back({" ", 0});
    if (clip.empty())
        clip.push_back({});
    while (entries.size() < clip.size())
        entries.push_back(entries.back());
    while (clip.size() < entries.size())
        clip.push_back(clip.back());
}

bool IsClipboardPlaceholder(const std::string& text, std::size_t slash)
{
    return slash + 2 < text.size() &&
        ((text[slash + 1] == 'c' && text[slash + 2] == 'b') || (text[slash + 1] == 'C' && text[slash + 2] == 'B'));
}

struct LineInputs {
    const std::string* entry = nullptr;               // E: the entry without its trailing backslash
    const std::string* clipLine = nullptr;            // its clipboard line, null when none was read
    const std::vector<std::string>* names = nullptr;  // the "/l" names
};

// One line of the template for one entry; sets listed when "/l" was used.
std::string BuildLine(const std::string& text, const LineInputs& in, const ExpandContext& context, bool& listed)
{
    LineBuilder line;
    const std::string& e = *in.entry;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string value;
        std::size_t next = 0;
        if (ReadMarkedValue(text, i, value, next)) {
            line.Value(value);
            i = next - 1;
            continue;
        }
        if (text[i] != '/') {
            line.Text(text[i]);
            continue;
        }
        const char code = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (code) {
        case 'd':
        case 'D':
            line.Value(context.currentPath.substr(0, 1));
            ++i;
            break;
        case 'p':
        case 'P':
            line.Value(DirectoryPart(e));
            ++i;
            break;
        case 'f':
        case 'F':
            line.Value(AfterLastBackslash(e));
            ++i;
            break;
        case 'n':
        case 'N':
            line.Value(BaseName(e));
            ++i;
            break;
        case 'e':
        case 'E':
            line.Value(Extension(e));
            ++i;
            break;
        case 'm':
        case 'M':
            line.Value(context.fileMask);
            ++i;
            break;
        case '/':
            line.Text('/');
            ++i;
            break;
        case 'l':
        case 'L':
            for (const std::string& name : *in.names) {
                line.Value(name);
                line.Text(' ');
            }
            listed = true;
            ++i;
            break;
        default:
            if (IsClipboardPlaceholder(text, i) && in.clipLine != nullptr) {
                line.Value(*in.clipLine);
                i += 2;
            } else {
                // A bare "/" is the entry itself; what follows is template text again.
                line.Value(e);
            }
            break;
        }
        if (line.Line().size() > COMMAND_LINE_MAX)
            break;
    }
    return line.Line();
}

}  // namespace

ExpandResult ExpandCommand(const std::string& templateText, const ItemList* entryList, const ItemList* clipboardLines,
                           const ExpandContext& context, std::vector<std::string>& lines)
{
    lines.clear();
    if (templateText.find('/') == std::string::npos) {
        LineInputs none;
        const std::string noEntry;
        const std::vector<std::string> noNames;
        none.entry = &noEntry;
        none.names = &noNames;
        bool listed = false;
        // Without placeholders the template is the line (parameter values quoted in it).
        std::string line = BuildLine(templateText, none, context, listed);
        if (line.size() > COMMAND_LINE_MAX)
            return ExpandResult::TooLong;
        lines.push_back(std::move(line));
        return ExpandResult::Lines;
    }
    std::vector<Entry> entries = EntriesOf(entryList);
    std::vector<std::string> clip;
    if (clipboardLines != nullptr) {
        clip = LinesOf(clipboardLines);
        PairWithClipboard(entries, clip);
    }
    const std::vector<std::string> names = ListNames(entries, context.treeMode);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::string e = WithoutTrailingBackslash(entries[index].text);
        LineInputs in;
        in.entry = &e;
        in.clipLine = clipboardLines != nullptr ? &clip[index] : nullptr;
        in.names = &names;
        bool listed = false;
        std::string line = BuildLine(templateText, in, context, listed);
        if (line.size() > COMMAND_LINE_MAX) {
            lines.clear();
            return ExpandResult::TooLong;
        }
        lines.push_back(std::move(line));
        if (listed)
            break;
    }
    return ExpandResult::Lines;
}
