// The record of one settings key of the profile, and the table of them all: the key's name as
// the profile spells it, the field of the application state it holds, its stored form, its
// start value, which routine reads it at start and which writes it, and which programs use it.
// LoadSettings, SaveSettings and LoadPreferences walk the table (profilesettings.cpp), so a key
// is read and written alike. The two records FONT32 and WINDOWPOS are profilefont.cpp's and
// winpos.cpp's, and are not in it.
#pragma once

#include "core/state.h"
#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <cstddef>
#include <span>
#include <string>

struct ItemList;

enum class SettingForm {
    List,    // one text: the entries, each followed by a line feed
    Number,  // 2 bytes, little-endian
    Text,    // a profile string
};

// The routine that reads the key at start.
enum class SettingReader {
    LoadSettings,     // with the lists, while the profile is located
    LoadPreferences,  // with the preference keys, at window creation
};

// The routine that writes the key.
enum class SettingWriter {
    SaveSettings,  // Save Current Options and a first start's creation, in one set
    Preferences,   // the preferences dialog's OK (DDDEFAULT also Save Current Options)
};

// The programs that read and write the key. The other program leaves it as it is in the file.
enum class SettingPrograms {
    Both,
    Ostrel32,  // the program with the Preferences dialog
};

struct SettingKey {
    const char* key;
    SettingForm form;
    SettingReader reader;
    SettingWriter writer;
    SettingPrograms programs;
    ItemList* AppState::*list = nullptr;     // the field of a List
    USHORT AppState::*number = nullptr;      // the field of a Number
    std::string AppState::*text = nullptr;   // the field of a Text
    USHORT startNumber = 0;                  // a Number's value while its key is absent
    const char* startText = nullptr;         // a Text's value while its key is absent
    std::size_t maxLength = 0;               // a Text's longest stored text read; longer is cut
    LONG tagBase = 0;                        // a List's item tags: base + position; 0 leaves 0
    void (*load)(HWND client) = nullptr;     // a reading of its own instead of the plain one
};

// Every settings key, in the order the profile's lines are read and written.
std::span<const SettingKey> SettingKeys();
