// The Windows font lookup reads the installed-fonts registry key as Windows
// writes it. The tests run in the build's Wine prefix, which has Courier New
// and Arial as a Windows machine has them (cour.ttf, courbd.ttf, arial.ttf,
// arialbd.ttf in the Fonts folder); the faces below are a user's own fonts,
// registered under HKEY_CURRENT_USER with full paths, and taken away again.

#include <windows.h>

#include <gtest/gtest.h>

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

  private:
    void add(const std::wstring& name, const std::string& file, const std::string& source) {
        ASSERT_TRUE(CopyFileA((fonts_folder() + source).c_str(), path(file).c_str(), FALSE));
        files_.push_back(path(file));
        add_missing(name, path(file));
    }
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
        {"arial", false, "arial.ttf", 0, false},  // names match whatever the case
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

// A missing family, or one Windows lists only as a bitmap font, gets the
// default face: an outline font file that exists, never the bitmap one.
TEST_F(UserFonts, AMissingFamilyGetsAnInstalledOutlineFace) {
    for (const char* family : {"No Such Family", "Quarnex Bitmap"}) {
        SCOPED_TRACE(family);
        const std::optional<kit::FontFile> found = kit::find_font_file(family, true);
        ASSERT_TRUE(found);
        EXPECT_NE(found->path, path("bitmap.ttf"));
        EXPECT_NE(GetFileAttributesA(found->path.c_str()), INVALID_FILE_ATTRIBUTES);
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
