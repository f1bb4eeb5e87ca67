// Reads resource scripts (dialog, menu and accelerator templates) into plain records.
// Owns the template language described in restemplate.h and its table of style names; it
// builds no widget and registers nothing (resources.cpp keeps the records per module).
#include "platform/pm/restemplate.h"

#include "platform/pmwin.h"

#include <cstdlib>
#include <unordered_map>

namespace pm {
namespace {

// Every name a template may use for a number: styles, flags, keys and well-known ids.
const std::unordered_map<std::string, ULONG>& SymbolTable()
{
    // The macro makes the key from the spelling and the value from the constant, so
    // SYMBOL(WS_GROUP) becomes the pair "WS_GROUP" and the value of WS_GROUP. A name missing here
    // is reported by ReadValue as unknown, so a new style must be added before a script can use
    // it.
    static const std::unordered_map<std::string, ULONG> table = {
#define SYMBOL(name) {#name, static_cast<ULONG>(name)}
        SYMBOL(WS_VISIBLE),
        SYMBOL(WS_DISABLED),
        SYMBOL(WS_CLIPCHILDREN),
        SYMBOL(WS_CLIPSIBLINGS),
        SYMBOL(WS_SAVEBITS),
        SYMBOL(WS_SYNCPAINT),
        SYMBOL(WS_GROUP),
        SYMBOL(WS_TABSTOP),
        SYMBOL(FS_ICON),
        SYMBOL(FS_SHELLPOSITION),
        SYMBOL(FS_NOBYTEALIGN),
        SYMBOL(FS_NOMOVEWITHOWNER),
        SYMBOL(FS_SYSMODAL),
        SYMBOL(FS_DLGBORDER),
        SYMBOL(FS_BORDER),
        SYMBOL(FS_SCREENALIGN),
        SYMBOL(FS_MOUSEALIGN),
        SYMBOL(FS_SIZEBORDER),
        SYMBOL(BS_PUSHBUTTON),
        SYMBOL(BS_CHECKBOX),
        SYMBOL(BS_AUTOCHECKBOX),
        SYMBOL(BS_RADIOBUTTON),
        SYMBOL(BS_AUTORADIOBUTTON),
        SYMBOL(BS_3STATE),
        SYMBOL(BS_AUTO3STATE),
        SYMBOL(BS_HELP),
        SYMBOL(BS_SYSCOMMAND),
        SYMBOL(BS_DEFAULT),
        SYMBOL(BS_NOPOINTERFOCUS),
        SYMBOL(ES_LEFT),
        SYMBOL(ES_CENTER),
        SYMBOL(ES_RIGHT),
        SYMBOL(ES_AUTOSCROLL),
        SYMBOL(ES_MARGIN),
        SYMBOL(ES_AUTOTAB),
        SYMBOL(ES_READONLY),
        SYMBOL(ES_COMMAND),
        SYMBOL(ES_UNREADABLE),
        SYMBOL(LS_MULTIPLESEL),
        SYMBOL(LS_OWNERDRAW),
        SYMBOL(LS_NOADJUSTPOS),
        SYMBOL(LS_HORZSCROLL),
        SYMBOL(LS_EXTENDEDSEL),
        SYMBOL(SS_TEXT),
        SYMBOL(SS_GROUPBOX),
        SYMBOL(SS_ICON),
        SYMBOL(SS_BITMAP),
        SYMBOL(SS_FGNDRECT),
        SYMBOL(SS_HALFTONERECT),
        SYMBOL(SS_BKGNDRECT),
        SYMBOL(SS_FGNDFRAME),
        SYMBOL(SS_HALFTONEFRAME),
        SYMBOL(SS_BKGNDFRAME),
        SYMBOL(SS_SYSICON),
        SYMBOL(SS_AUTOSIZE),
        SYMBOL(DT_LEFT),
        SYMBOL(DT_CENTER),
        SYMBOL(DT_RIGHT),
        SYMBOL(DT_TOP),
        SYMBOL(DT_VCENTER),
        SYMBOL(DT_BOTTOM),
        SYMBOL(DT_HALFTONE),
        SYMBOL(DT_MNEMONIC),
        SYMBOL(DT_WORDBREAK),
        SYMBOL(MIS_TEXT),
        SYMBOL(MIS_BITMAP),
        SYMBOL(MIS_SEPARATOR),
        SYMBOL(MIS_SUBMENU),
        SYMBOL(MIS_SYSCOMMAND),
        SYMBOL(MIS_HELP),
        SYMBOL(MIS_STATIC),
        SYMBOL(MIS_BREAK),
        SYMBOL(MIS_BREAKSEPARATOR),
        SYMBOL(MIS_BUTTONSEPARATOR),
        SYMBOL(MIA_NODISMISS),
        SYMBOL(MIA_FRAMED),
        SYMBOL(MIA_CHECKED),
        SYMBOL(MIA_DISABLED),
        SYMBOL(MIA_HILITED),
        SYMBOL(AF_CHAR),
        SYMBOL(AF_VIRTUALKEY),
        SYMBOL(AF_SCANCODE),
        SYMBOL(AF_SHIFT),
        SYMBOL(AF_CONTROL),
        SYMBOL(AF_ALT),
        SYMBOL(AF_LONEKEY),
        SYMBOL(AF_SYSCOMMAND),
        SYMBOL(AF_HELP),
        SYMBOL(SC_SIZE),
        SYMBOL(SC_MOVE),
        SYMBOL(SC_MINIMIZE),
        SYMBOL(SC_MAXIMIZE),
        SYMBOL(SC_CLOSE),
        SYMBOL(SC_RESTORE),
        SYMBOL(SC_HELPKEYS),
        SYMBOL(SC_HELPINDEX),
        SYMBOL(SC_HELPEXTENDED),
        SYMBOL(DID_OK),
        SYMBOL(DID_CANCEL),
        SYMBOL(VK_BREAK),
        SYMBOL(VK_BACKSPACE),
        SYMBOL(VK_TAB),
        SYMBOL(VK_BACKTAB),
        SYMBOL(VK_NEWLINE),
        SYMBOL(VK_ESC),
        SYMBOL(VK_SPACE),
        SYMBOL(VK_PAGEUP),
        SYMBOL(VK_PAGEDOWN),
        SYMBOL(VK_END),
        SYMBOL(VK_HOME),
        SYMBOL(VK_LEFT),
        SYMBOL(VK_UP),
        SYMBOL(VK_RIGHT),
        SYMBOL(VK_DOWN),
        SYMBOL(VK_INSERT),
        SYMBOL(VK_DELETE),
        SYMBOL(VK_ENTER),
        SYMBOL(VK_F1),
        SYMBOL(VK_F2),
        SYMBOL(VK_F3),
        SYMBOL(VK_F4),
        SYMBOL(VK_F5),
        SYMBOL(VK_F6),
        SYMBOL(VK_F7),
        SYMBOL(VK_F8),
        SYMBOL(VK_F9),
        SYMBOL(VK_F10),
        SYMBOL(VK_F11),
        SYMBOL(VK_F12),
#undef SYMBOL
    };
    return table;
}

// Maps the class word of a CONTROL line to the window class. A class may be written by name or as
// # and a number: WC_BUTTON and #3 give the same class. A class not listed is refused by
// control().
const std::unordered_map<std::string, std::string>& ClassNames()
{
    static const std::unordered_map<std::string, std::string> table = {
        {"WC_STATIC", WC_STATIC},   {"WC_BUTTON", WC_BUTTON}, {"WC_ENTRYFIELD", WC_ENTRYFIELD},
        {"WC_LISTBOX", WC_LISTBOX}, {"#5", WC_STATIC},        {"#3", WC_BUTTON},
        {"#6", WC_ENTRYFIELD},      {"#7", WC_LISTBOX},
    };
    return table;
}

// One word or text of a line. The readers test quoted to tell a text from a keyword, name or
// number, so the text "END" in quotes is not taken for the END keyword.
struct Token {
    std::string text;
    bool quoted = false;  // a text in double quotes, escapes resolved
};

// Splits one line into words and quoted texts; "|" with blanks around it joins its neighbours.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& fault)
{
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A # starts a comment that runs to the end of the line, unless a digit follows: #5 is a
        // class name and must reach ClassNames. The test is made only where a token begins, so a #
        // inside a word or a text is an ordinary character.
        if (c == '#' && (i + 1 >= line.size() || (line[i + 1] < '0' || line[i + 1] > '9')))
            break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    char e = line[i];
                    if (e == 't') {
                        token.text += '\t';
                        ++i;
                        continue;
                    }
                    if (e == '"' || e == '\\') {
                        token.text += e;
                        ++i;
                        continue;
                    }
                }
                token.text += d;
            }
            if (!closed) {
                fault = "a text has no closing quote";
                return false;
            }
        } else {
            // A quote also ends a word, so a text may follow it without a blank. The word has at
            // least one character, because blanks and quotes were dealt with above; the join below
            // relies on that when it takes front() and back().
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"') {
                token.text += line[i++];
            }
        }
        tokens.push_back(std::move(token));
    }
    // Join "A | B" and "A |B" into one word, so styles may be written with blanks.
    std::vector<Token> joined;
    // A word is glued to the one before it when it starts with a bar or that one ends with a bar:
    // A, | and B become A|, then A|B. Quoted texts are never glued. The template readers count
    // tokens, so a list of styles has to arrive as a single one.
    for (auto& token : tokens) {
        bool glue = !joined.empty() && !token.quoted && !joined.back().quoted &&
            (token.text.front() == '|' || joined.back().text.back() == '|');
        if (glue)
            joined.back().text += token.text;
        else
            joined.push_back(std::move(token));
    }
    tokens = std::move(joined);
    return true;
}

// Base 0 lets strtol take decimal, 0x hexadecimal and, after a leading 0, octal: 010 is 8. The
// whole word must be used up, so 12ab is not a number, and value is written only on success.
bool ReadNumber(const std::string& word, LONG& value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    long number = std::strtol(word.c_str(), &end, 0);
    if (*end != '\0')
        return false;
    value = static_cast<LONG>(number);
    return true;
}

// A number, a name or several joined with "|".
bool ReadValue(const std::string& word, ULONG& value, std::string& fault)
{
    value = 0;
    size_t start = 0;
    // The bound includes word.size() so that an empty part after a last bar is still looked at: A|
    // gives A and then an empty name, which is reported as unknown instead of being dropped.
    while (start <= word.size()) {
        size_t bar = word.find('|', start);
        std::string part = word.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        LONG number = 0;
        if (ReadNumber(part, number)) {
            // Parts are combined by OR, not added, so naming a flag twice does no harm.
            value |= static_cast<ULONG>(number);
        } else {
            auto found = SymbolTable().find(part);
            if (found == SymbolTable().end()) {
                fault = "unknown name \"" + part + "\"";
                return false;
            }
            value |= found->second;
        }
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return true;
}

// The reader's state: where it is in the script and which template it is filling.
class ScriptReader {
public:
    ScriptReader(ResourceTables& tables) : tables_(tables) {}
    // Takes one line that has at least one token and passes it to the reader of the open block. On
    // false, fault holds the message and the reader is not used further.
    bool line(const std::vector<Token>& tokens, std::string& fault);
    bool finish(std::string& fault);

private:
    // The kind of template now open. It is None between templates; a header line that was read
    // without fault sets it, and the template's END puts it back.
    enum class Block { None, Dialog, Menu, Accel };
    bool dialog(const std::vector<Token>& tokens, std::string& fault);
    bool control(const std::vector<Token>& tokens, std::string& fault);
    bool menu(const std::vector<Token>& tokens, std::string& fault);
    bool menuItem(const std::vector<Token>& tokens, bool submenu, std::string& fault);
    bool accelTable(const std::vector<Token>& tokens, std::string& fault);
    bool key(const std::vector<Token>& tokens, std::string& fault);
    bool end(std::string& fault);
    bool id(const Token& token, USHORT& value, std::string& fault);
    bool numbers(const std::vector<Token>& tokens, size_t first, LONG* values, size_t count, std::string& fault);
    std::vector<MenuItemTemplate>& currentMenuItems();

    // A reference to the caller's tables, which must outlive the reader. A template gets there
    // only at its END; until then it is built in the members below.
    ResourceTables& tables_;
    Block block_ = Block::None;
    DialogTemplate dialog_;
    MenuTemplate menu_;
    std::vector<MenuItemTemplate> openSubmenus_;  // pull-downs being filled, innermost last
    AccelTableTemplate accel_;
};

bool ScriptReader::id(const Token& token, USHORT& value, std::string& fault)
{
    ULONG number = 0;
    // ReadValue leaves its own message for an unknown name, and the general one is used only when
    // there is none. This needs fault to be empty on entry, which holds because reading stops at
    // the first fault.
    if (token.quoted || !ReadValue(token.text, number, fault)) {
        if (fault.empty())
            fault = "an id is expected";
        return false;
    }
    if (number == 0xFFFFFFFF)
        number = 0xFFFF;  // -1: a control nobody addresses
    // Ids are stored in 16 bits, so a larger one is refused rather than cut: 65536 would otherwise
    // become 0. The -1 case has to be mapped before this test, or it would be refused as well.
    if (number > 0xFFFF) {
        fault = "id " + token.text + " is larger than 65535";
        return false;
    }
    value = static_cast<USHORT>(number);
    return true;
}

// Reads count plain numbers from token first on; symbol names are not accepted here. A missing or
// quoted token is a fault, and values may then be partly filled, so callers leave without using
// it.
bool ScriptReader::numbers(const std::vector<Token>& tokens, size_t first, LONG* values, size_t count,
                           std::string& fault)
{
    for (size_t i = 0; i < count; ++i) {
        if (first + i >= tokens.size() || tokens[first + i].quoted || !ReadNumber(tokens[first + i].text, values[i])) {
            fault = "a position and size (x y cx cy) are expected";
            return false;
        }
    }
    return true;
}

bool ScriptReader::line(const std::vector<Token>& tokens, std::string& fault)
{
    const std::string& keyword = tokens[0].text;
    if (tokens[0].quoted) {
        fault = "a keyword is expected";
        return false;
    }
    // END is tested before the block is looked at because it is valid in each kind of template;
    // end() decides what it closes.
    if (keyword == "END")
        return end(fault);
    // A keyword counts only in its own block. A case that does not know it breaks out to the
    // message below, so a CONTROL inside a MENU, or a DIALOG before the previous END, is a fault.
    switch (block_) {
    case Block::None:
        if (keyword == "DIALOG")
            return dialog(tokens, fault);
        if (keyword == "MENU")
            return menu(tokens, fault);
        if (keyword == "ACCELTABLE")
            return accelTable(tokens, fault);
        break;
    case Block::Dialog:
        if (keyword == "CONTROL")
            return control(tokens, fault);
        break;
    case Block::Menu:
        if (keyword == "MENUITEM")
            return menuItem(tokens, false, fault);
        if (keyword == "SUBMENU")
            return menuItem(tokens, true, fault);
        break;
    case Block::Accel:
        if (keyword == "KEY")
            return key(tokens, fault);
        break;
    }
    fault = "\"" + keyword + "\" is not expected here";
    return false;
}

bool ScriptReader::dialog(const std::vector<Token>& tokens, std::string& fault)
{
    // Starts from a fresh record, so that no controls or styles of the previous dialog are carried
    // over.
    dialog_ = DialogTemplate{};
    // Seven tokens are the keyword, id, title and four numbers; the eighth is the optional style
    // word, already joined by Tokenize. Without it the style keeps the default of the record.
    if (tokens.size() < 7 || tokens.size() > 8) {
        fault = "DIALOG id \"title\" x y cx cy [styles]";
        return false;
    }
    if (!id(tokens[1], dialog_.id, fault))
        return false;
    if (!tokens[2].quoted) {
        fault = "the dialog's title must be quoted";
        return false;
    }
    dialog_.title = tokens[2].text;
    LONG box[4];
    if (!numbers(tokens, 3, box, 4, fault))
        return false;
    dialog_.x = box[0], dialog_.y = box[1], dialog_.cx = box[2], dialog_.cy = box[3];
    if (tokens.size() == 8 && !ReadValue(tokens[7].text, dialog_.style, fault))
        return false;
    block_ = Block::Dialog;
    return true;
}

bool ScriptReader::control(const std::vector<Token>& tokens, std::string& fault)
{
    ControlTemplate control;
    if (tokens.size() < 8 || tokens.size() > 9) {
        fault = "CONTROL class id \"text\" x y cx cy [styles]";
        return false;
    }
    // Looked up by text alone, so the class may be written with or without quotes.
    auto found = ClassNames().find(tokens[1].text);
    if (found == ClassNames().end()) {
        fault = "unknown control class \"" + tokens[1].text + "\"";
        return false;
    }
    control.className = found->second;
    if (!id(tokens[2], control.id, fault))
        return false;
    if (!tokens[3].quoted) {
        fault = "the control's text must be quoted";
        return false;
    }
    control.text = tokens[3].text;
    LONG box[4];
    if (!numbers(tokens, 4, box, 4, fault))
        return false;
    control.x = box[0], control.y = box[1], control.cx = box[2], control.cy = box[3];
    if (tokens.size() == 9 && !ReadValue(tokens[8].text, control.style, fault))
        return false;
    // Ids must be unique within a dialog, except 0 and 65535 (written as -1), which may be given
    // to as many controls as wanted. Two controls with id 100 are a fault, two with -1 are not.
    for (const auto& other : dialog_.controls) {
        if (other.id == control.id && control.id != 0 && control.id != 0xFFFF) {
            fault = "control id " + std::to_string(control.id) + " is used twice";
            return false;
        }
    }
    dialog_.controls.push_back(std::move(control));
    return true;
}

bool ScriptReader::menu(const std::vector<Token>& tokens, std::string& fault)
{
    menu_ = MenuTemplate{};
    // Submenus are kept on a stack while they are open; it must be empty here, or the items of the
    // new menu would go into an old pull-down.
    openSubmenus_.clear();
    if (tokens.size() != 2) {
        fault = "MENU id";
        return false;
    }
    if (!id(tokens[1], menu_.id, fault))
        return false;
    block_ = Block::Menu;
    return true;
}

// The list that receives the next item: the innermost open submenu, or the menu bar itself when
// none is open. The reference is for use at once, since pushing to or popping from openSubmenus_
// may invalidate it.
std::vector<MenuItemTemplate>& ScriptReader::currentMenuItems()
{
    return openSubmenus_.empty() ? menu_.items : openSubmenus_.back().items;
}

bool ScriptReader::menuItem(const std::vector<Token>& tokens, bool submenu, std::string& fault)
{
    MenuItemTemplate item;
    // A separator may carry an id, so that the program can find and remove it again.
    if (!submenu && (tokens.size() == 2 || tokens.size() == 3) && !tokens[1].quoted && tokens[1].text == "SEPARATOR") {
        item.style = MIS_SEPARATOR;
        if (tokens.size() == 3 && !id(tokens[2], item.id, fault))
            return false;
        currentMenuItems().push_back(std::move(item));
        return true;
    }
    // Styles and attributes are told apart by position only, so an item with attributes needs a
    // style word before them; 0 will do.
    if (tokens.size() < 3 || tokens.size() > 5 || !tokens[1].quoted) {
        fault = submenu ? "SUBMENU \"text\" id [styles] [attributes]" : "MENUITEM \"text\" id [styles] [attributes]";
        return false;
    }
    item.text = tokens[1].text;
    if (!id(tokens[2], item.id, fault))
        return false;
    ULONG value = 0;
    if (tokens.size() >= 4) {
        if (!ReadValue(tokens[3].text, value, fault))
            return false;
        // MIS_TEXT is added to whatever the script names, so a style word of 0 gives a plain text
        // item. With no style word the default of the record stays.
        item.style = static_cast<USHORT>(value | MIS_TEXT);
    }
    if (tokens.size() == 5) {
        if (!ReadValue(tokens[4].text, value, fault))
            return false;
        item.attributes = static_cast<USHORT>(value);
    }
    if (submenu) {
        item.style |= MIS_SUBMENU;
        // A submenu is not attached to its parent yet. It waits on the stack, collecting the items
        // that follow, until its own END moves it with its contents into the parent's list.
        openSubmenus_.push_back(std::move(item));
    } else {
        currentMenuItems().push_back(std::move(item));
    }
    return true;
}

bool ScriptReader::accelTable(const std::vector<Token>& tokens, std::string& fault)
{
    accel_ = AccelTableTemplate{};
    if (tokens.size() != 2) {
        fault = "ACCELTABLE id";
        return false;
    }
    if (!id(tokens[1], accel_.id, fault))
        return false;
    block_ = Block::Accel;
    return true;
}

bool ScriptReader::key(const std::vector<Token>& tokens, std::string& fault)
{
    if (tokens.size() != 4) {
        fault = "KEY \"c\"|VK_name command flags";
        return false;
    }
    ACCEL entry;
    ULONG flags = 0;
    // The flags come last on the line but are read first, because the quoted key below needs them
    // to decide whether to add AF_CHAR.
    if (!ReadValue(tokens[3].text, flags, fault))
        return false;
    entry.fs = static_cast<USHORT>(flags);
    if (tokens[1].quoted) {
        // The length is counted in bytes, after escapes are resolved: "\\" is one character, while
        // a letter that takes two bytes in UTF-8 is refused.
        if (tokens[1].text.size() != 1) {
            fault = "a character key is one character";
            return false;
        }
        // Going through unsigned char keeps bytes above 127 positive; a signed char of -28 would
        // otherwise be stored as 65508 instead of 228.
        entry.key = static_cast<unsigned char>(tokens[1].text[0]);
        // A quoted key is a character key unless the flags say otherwise: "a" with AF_CONTROL is
        // stored as AF_CONTROL and AF_CHAR. For an unquoted key the flags stay as the script wrote
        // them.
        if (!(entry.fs & (AF_VIRTUALKEY | AF_SCANCODE)))
            entry.fs |= AF_CHAR;
    } else {
        ULONG code = 0;
        if (!ReadValue(tokens[1].text, code, fault))
            return false;
        entry.key = static_cast<USHORT>(code);
    }
    if (!id(tokens[2], entry.cmd, fault))
        return false;
    accel_.entries.push_back(entry);
    return true;
}

bool ScriptReader::end(std::string& fault)
{
    switch (block_) {
    case Block::None: fault = "END without a template"; return false;
    case Block::Dialog:
        // emplace does not overwrite, so a second template with the same id is noticed here and
        // the first one stays. Ids are separate for each kind: a dialog and a menu may both be
        // 100.
        if (!tables_.dialogs.emplace(dialog_.id, dialog_).second) {
            fault = "dialog " + std::to_string(dialog_.id) + " is defined twice";
            return false;
        }
        break;
    case Block::Menu:
        if (!openSubmenus_.empty()) {
            // Closes the innermost submenu. It has to be popped before currentMenuItems() is
            // asked, so that the call yields the parent's list and not the submenu's own. The menu
            // block stays open, so a menu with one submenu needs two ENDs: the first attaches the
            // submenu, the second stores the menu.
            MenuItemTemplate done = std::move(openSubmenus_.back());
            openSubmenus_.pop_back();
            currentMenuItems().push_back(std::move(done));
            return true;
        }
        if (!tables_.menus.emplace(menu_.id, menu_).second) {
            fault = "menu " + std::to_string(menu_.id) + " is defined twice";
            return false;
        }
        break;
    case Block::Accel:
        if (!tables_.accelTables.emplace(accel_.id, accel_).second) {
            fault = "accelerator table " + std::to_string(accel_.id) + " is defined twice";
            return false;
        }
        break;
    }
    block_ = Block::None;
    return true;
}

// Called once after the last line. A template still open has not been stored, so without this
// check it would be lost silently.
bool ScriptReader::finish(std::string& fault)
{
    if (block_ != Block::None) {
        fault = "the last template has no END";
        return false;
    }
    return true;
}

}  // namespace

bool ReadResourceScript(const std::string& name, const std::string& text, ResourceTables& tables, std::string& error)
{
    // Works on a copy of the tables and moves it back only when the whole script was read, so a
    // fault leaves the caller's tables as they were. Starting from the copy also lets end() notice
    // ids that earlier scripts used.
    ResourceTables read = tables;
    ScriptReader reader(read);
    size_t start = 0;
    int lineNumber = 0;
    std::string fault;
    // The bound includes text.size(), so an empty script is read as one empty line and succeeds.
    // Lines are counted from 1, blank ones and comments too, so that the number in the error
    // matches the script.
    while (start <= text.size()) {
        size_t stop = text.find('\n', start);
        std::string line = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        ++lineNumber;
        std::vector<Token> tokens;
        // A blank or comment line yields no tokens and must not reach reader.line(), which looks
        // at tokens[0] without a check.
        if (!Tokenize(line, tokens, fault) || (!tokens.empty() && !reader.line(tokens, fault))) {
            error = name + ":" + std::to_string(lineNumber) + ": " + fault;
            return false;
        }
        if (stop == std::string::npos)
            break;
        start = stop + 1;
    }
    if (!reader.finish(fault)) {
        error = name + ": " + fault;
        return false;
    }
    tables = std::move(read);
    return true;
}

// Cuts at the first tab: "Open\tCtrl+O" gives the label "Open" and the accelerator "Ctrl+O".
// Without a tab the whole text is the label and the accelerator is not set; a second tab would
// stay in the accelerator part.
MenuText SplitMenuText(const std::string& text)
{
    MenuText parts;
    size_t tab = text.find('\t');
    parts.label = text.substr(0, tab);
    if (tab != std::string::npos)
        parts.accelerator = text.substr(tab + 1);
    return parts;
}

}  // namespace pm
