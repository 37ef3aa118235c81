// The Windows font lookup reads the installed-fonts registry key as Windows
// writes it. The tests run in the build's Wine prefix, which has Courier New
// and Arial as a Windows machine has them (cour.ttf, courbd.ttf, arial.ttf,
// arialbd.ttf in the Fonts folder); the faces below are a user's own fonts,
// registered under HKEY_CURRENT_USER with full paths, and taken away again.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "kit/font.h"
#include "kit/font_lookup.h"

namespace {

constexpr const wchar_t* kUserFonts = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::string fonts_folder() {
    char windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows, n) + "\\Fonts\\";
}

// Copies of the prefix's own font files under new names, registered as a
// user's fonts, so each case knows exactly which file must come back.
// CTest runs each case in a process of its own, side by side, and they all
// write the same key and folder: a named mutex lets one case at a time hold
// them, or one case's tear-down takes away the fonts another is looking up.
class UserFonts : public testing::Test {
  protected:
    void SetUp() override {
        lock_ = CreateMutexW(nullptr, FALSE, L"Local\\quarnex-user-fonts-test");
        ASSERT_NE(lock_, nullptr);
        // Abandoned means a case before this one died holding it: still ours.
        const DWORD waited = WaitForSingleObject(lock_, 60000);
        ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "quarnex-font-test\\";
        CreateDirectoryA(dir_.c_str(), nullptr);
        add(L"Quarnex Regular Only (TrueType)", "regular-only.ttf", "arial.ttf");
        add(L"Quarnex Pair (TrueType)", "pair.ttf", "cour.ttf");
        add(L"Quarnex Pair Bold (TrueType)", "pair-bold.ttf", "courbd.ttf");
        add(L"Quarnex Bold Only Bold (TrueType)", "bold-only.ttf", "arialbd.ttf");
        // A collection: the second face of the file is at index 1.
        add(L"Quarnex First & Quarnex Second (TrueType)", "collection.ttf", "arial.ttf");
        // Bitmap fonts carry no "(TrueType)": the renderer cannot scale them.
        add(L"Quarnex Bitmap", "bitmap.ttf", "arial.ttf");
        // Listed, but its file is gone: the bold cut stands in.
        add_missing(L"Quarnex Ghost (TrueType)", dir_ + "ghost.ttf");
        add(L"Quarnex Ghost Bold (TrueType)", "ghost-bold.ttf", "courbd.ttf");
        // OpenType outlines are listed as such, and found like TrueType ones.
        add(L"Quarnex Open (OpenType)", "open.otf", "arial.ttf");
        add(L"Quarnex Open Bold (OpenType)", "open-bold.otf", "arialbd.ttf");
        // Names as a user's installer may write them, in letters of any case.
        add(L"QUARNEX shouting (TRUETYPE)", "shouting.ttf", "cour.ttf");
    }
    void TearDown() override {
        for (const std::wstring& name : names_) {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserFonts, name.c_str());
        }
        for (const std::string& file : files_) {
            DeleteFileA(file.c_str());
        }
        RemoveDirectoryA(dir_.c_str());
        if (lock_ != nullptr) {
            ReleaseMutex(lock_);
            CloseHandle(lock_);
        }
    }

    std::string path(const std::string& file) const { return dir_ + file; }

    void add(const std::wstring& name, const std::string& file, const std::string& source) {
        ASSERT_TRUE(CopyFileA((fonts_folder() + source).c_str(), path(file).c_str(), FALSE));
        files_.push_back(path(file));
        add_missing(name, path(file));
    }

  private:
    void add_missing(const std::wstring& name, const std::string& full) {
        const std::wstring wide(full.begin(), full.end());
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kUserFonts, name.c_str(), REG_SZ, wide.c_str(),
                                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        names_.push_back(name);
    }

    HANDLE lock_ = nullptr;
    std::string dir_;
    std::vector<std::wstring> names_;
    std::vector<std::string> files_;
};

struct Case {
    const char* family;
    bool bold;
    const char* file;  // in the Fonts folder when no folder is named
    int index;
    bool bold_cut;
};

TEST_F(UserFonts, EachFamilyAndWeightFindsItsFile) {
    const std::string system = fonts_folder();
    const std::vector<Case> cases = {
        // The game's own families, from the machine's list.
        {"Courier New", true, "courbd.ttf", 0, true},
        {"Courier New", false, "cour.ttf", 0, false},
        {"Arial", true, "arialbd.ttf", 0, true},
        {"arial", true, "arialbd.ttf", 0, true},
        // A user's own fonts, by full path.
        {"Quarnex Pair", true, "user:pair-bold.ttf", 0, true},
        {"Quarnex Pair", false, "user:pair.ttf", 0, false},
        // No bold cut: the regular face, for the renderer to embolden.
        {"Quarnex Regular Only", true, "user:regular-only.ttf", 0, false},
        // Only a bold cut: a regular request takes it rather than nothing.
        {"Quarnex Bold Only", false, "user:bold-only.ttf", 0, true},
        {"Quarnex Second", false, "user:collection.ttf", 1, false},
        {"Quarnex First", false, "user:collection.ttf", 0, false},
        {"Quarnex Ghost", false, "user:ghost-bold.ttf", 0, true},
        {"Quarnex Open", true, "user:open-bold.otf", 0, true},
        {"Quarnex Open", false, "user:open.otf", 0, false},
        // A family asked in other letters than the registry's, either way.
        {"quarnex pair", true, "user:pair-bold.ttf", 0, true},
        {"QUARNEX PAIR", false, "user:pair.ttf", 0, false},
        {"Quarnex Shouting", false, "user:shouting.ttf", 0, false},
        {"quarnex second", false, "user:collection.ttf", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << (c.bold ? " bold" : ""));
        const std::optional<kit::FontFile> found = kit::find_font_file(c.family, c.bold);
        ASSERT_TRUE(found);
        const std::string file = c.file;
        const std::string expected =
            file.starts_with("user:") ? path(file.substr(5)) : system + file;
        EXPECT_EQ(found->path, expected);
        EXPECT_EQ(found->index, c.index);
        EXPECT_EQ(found->bold, c.bold_cut);
    }
}

// The face Windows writes its messages in, as the system says.
std::wstring message_face() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    return metrics.lfMessageFont.lfFaceName;
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

bool ends_with_nocase(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() &&
           _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

bool exists(const std::string& file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The outline font files the registry lists that exist, for the machine and
// the user, as full paths.
std::vector<std::string> listed_outline_files() {
    std::vector<std::string> files;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, kUserFonts, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            continue;
        }
        for (DWORD i = 0;; ++i) {
            wchar_t name[512];
            wchar_t data[MAX_PATH + 1] = {};
            DWORD name_len = 512;
            DWORD data_size = sizeof(data) - sizeof(wchar_t);
            DWORD type = 0;
            const LSTATUS status = RegEnumValueW(key, i, name, &name_len, nullptr, &type,
                                                 reinterpret_cast<BYTE*>(data), &data_size);
            if (status == ERROR_NO_MORE_ITEMS) {
                break;
            }
            const std::wstring value(name, name_len);
            if (status != ERROR_SUCCESS || type != REG_SZ ||
                !(ends_with_nocase(value, L" (TrueType)") ||
                  ends_with_nocase(value, L" (OpenType)"))) {
                continue;
            }
            std::string file = narrow(data);
            if (file.find_first_of("\\/:") == std::string::npos) {
                file = fonts_folder() + file;
            }
            if (exists(file)) {
                files.push_back(file);
            }
        }
        RegCloseKey(key);
    }
    return files;
}

// The file the machine's own list gives a face, or nothing when it lists none
// or its file is gone.
std::string machine_file(const std::wstring& face) {
    for (const wchar_t* suffix : {L" (TrueType)", L" (OpenType)"}) {
        wchar_t data[MAX_PATH + 1] = {};
        DWORD size = sizeof(data) - sizeof(wchar_t);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kUserFonts, (face + suffix).c_str(), RRF_RT_REG_SZ,
                         nullptr, data, &size) != ERROR_SUCCESS) {
            continue;
        }
        std::string file = narrow(data);
        if (file.find_first_of("\\/:") == std::string::npos) {
            file = fonts_folder() + file;
        }
        if (exists(file)) {
            return file;
        }
    }
    return "";
}

// A missing family, or one Windows lists only as a bitmap font, gets the face
// Windows writes its messages in, with its bold cut for a bold request. Where
// the machine lacks that face (Wine's is not in the registry), the case
// installs it for the user.
TEST_F(UserFonts, AMissingFamilyGetsTheSystemsMessageFace) {
    const std::wstring face = message_face();
    ASSERT_FALSE(face.empty());
    std::string regular = machine_file(face);
    std::string bold = machine_file(face + L" Bold");
    if (regular.empty()) {
        add(face + L" (TrueType)", "message.ttf", "cour.ttf");
        add(face + L" Bold (TrueType)", "message-bold.ttf", "courbd.ttf");
        regular = path("message.ttf");
        bold = path("message-bold.ttf");
    }
    std::cout << "The system's message face: " << narrow(face) << ", " << regular << "\n";
    for (const char* family : {"No Such Family", "Quarnex Bitmap"}) {
        for (const bool want_bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << family << (want_bold ? " bold" : ""));
            const std::optional<kit::FontFile> found = kit::find_font_file(family, want_bold);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->path, want_bold && !bold.empty() ? bold : regular);
        }
    }
}

// Only when the message face is missing too does any installed outline face
// stand in: one the registry lists as such, whose file exists.
TEST_F(UserFonts, WithoutTheMessageFaceAnyInstalledOutlineFaceStandsIn) {
    const std::wstring face = message_face();
    if (!machine_file(face).empty()) {
        GTEST_SKIP() << "this machine has its message face " << narrow(face);
    }
    const std::vector<std::string> outline = listed_outline_files();
    ASSERT_FALSE(outline.empty());
    for (const char* family : {"No Such Family", "Quarnex Bitmap"}) {
        for (const bool want_bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << family << (want_bold ? " bold" : ""));
            const std::optional<kit::FontFile> found = kit::find_font_file(family, want_bold);
            ASSERT_TRUE(found);
            EXPECT_NE(std::find(outline.begin(), outline.end(), found->path), outline.end())
                << found->path;
        }
    }
}

// Through the whole of Font::find: the face the renderer opens, by the names
// the file itself carries (the prefix's Courier New and Arial are the
// Liberation faces), and whether text comes out bold, by the cut or by the
// renderer thickening a regular face.
TEST_F(UserFonts, TheRendererGetsTheBoldCutOrBoldsTheRegularFace) {
    struct Choice {
        const char* family;
        bool bold;
        const char* face_family;
        const char* face_style;
        bool comes_out_bold;
    };
    const Choice choices[] = {
        {"Courier New", true, "Liberation Mono", "Bold", true},
        {"Courier New", false, "Liberation Mono", "Regular", false},
        {"Arial", true, "Liberation Sans", "Bold", true},
        {"Quarnex Regular Only", true, "Liberation Sans", "Regular", true},
        {"Quarnex Regular Only", false, "Liberation Sans", "Regular", false},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(testing::Message() << c.family << (c.bold ? " bold" : ""));
        const kit::Font font = kit::Font::find(c.family, c.bold, 22);
        EXPECT_EQ(font.family_name(), c.face_family);
        EXPECT_EQ(font.style_name(), c.face_style);
        EXPECT_EQ(font.bold(), c.comes_out_bold);
    }
}

}  // namespace
