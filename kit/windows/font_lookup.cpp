#include <windows.h>

#include <cwctype>
#include <vector>

#include "kit/font_lookup.h"

namespace kit {
namespace {

// Windows lists the fonts installed for the machine, and those a user
// installed alone, in the registry: one value a font file, named by the faces
// in it ("Courier New Bold (TrueType)", "Cambria & Cambria Math (TrueType)"),
// holding the file's name in the Fonts folder or, for a user's own, its path.
constexpr const wchar_t* kFontsKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

struct Face {
    std::wstring name;  // family, then the style when it is not the regular cut
    std::wstring file;
    int index = 0;  // in a collection
};

std::wstring widen(const std::string& text) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

bool same_name(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// "Cambria & Cambria Math (TrueType)" gives "Cambria" at 0 and "Cambria
// Math" at 1. Only outline fonts carry such a suffix; bitmap fonts, which
// the font renderer cannot scale, are left out.
void add_faces(const std::wstring& value_name, const std::wstring& file, std::vector<Face>& out) {
    std::wstring names = value_name;
    bool outline = false;
    for (const wchar_t* suffix : {L" (TrueType)", L" (OpenType)"}) {
        const std::wstring s = suffix;
        if (names.size() > s.size() && same_name(names.substr(names.size() - s.size()), s)) {
            names.resize(names.size() - s.size());
            outline = true;
        }
    }
    if (!outline) {
        return;
    }
    int index = 0;
    for (std::size_t start = 0;;) {
        const std::size_t end = names.find(L" & ", start);
        out.push_back({names.substr(start, end - start), file, index++});
        if (end == std::wstring::npos) {
            break;
        }
        start = end + 3;
    }
}

void read_key(HKEY root, std::vector<Face>& out) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kFontsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        wchar_t data[MAX_PATH + 1];
        DWORD name_len = 512;
        DWORD data_size = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(key, i, name, &name_len, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data), &data_size);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
            continue;
        }
        data[data_size / sizeof(wchar_t)] = L'\0';
        add_faces(std::wstring(name, name_len), data, out);
    }
    RegCloseKey(key);
}

std::wstring fonts_folder() {
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows, n < MAX_PATH ? n : 0) + L"\\Fonts\\";
}

// A bare file name lives in the Fonts folder.
std::wstring full_path(const std::wstring& file) {
    if (file.find_first_of(L"\\/:") != std::wstring::npos) {
        return file;
    }
    return fonts_folder() + file;
}

bool exists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

const Face* find_face(const std::vector<Face>& faces, const std::wstring& name) {
    for (const Face& f : faces) {
        if (same_name(f.name, name) && exists(full_path(f.file))) {
            return &f;
        }
    }
    return nullptr;
}

// The family's bold cut where it has one, else its regular face; a regular
// request takes the bold cut only when that is all the family has.
std::optional<FontFile> find_family(const std::vector<Face>& faces, const std::wstring& family,
                                    bool bold) {
    const Face* bold_face = find_face(faces, family + L" Bold");
    const Face* regular_face = find_face(faces, family);
    const Face* face =
        bold ? (bold_face ? bold_face : regular_face) : (regular_face ? regular_face : bold_face);
    if (!face) {
        return std::nullopt;
    }
    return FontFile{narrow(full_path(face->file)), face->index, face == bold_face};
}

// The face Windows itself writes messages in: Segoe UI on current systems.
std::wstring default_family() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return L"Segoe UI";
    }
    return metrics.lfMessageFont.lfFaceName;
}

}  // namespace

std::optional<FontFile> find_font_file(const std::string& family, bool bold) {
    std::vector<Face> faces;
    read_key(HKEY_LOCAL_MACHINE, faces);
    read_key(HKEY_CURRENT_USER, faces);
    if (auto found = find_family(faces, widen(family), bold)) {
        return found;
    }
    if (auto found = find_family(faces, default_family(), bold)) {
        return found;
    }
    // Like fontconfig, any installed face rather than none.
    for (const Face& f : faces) {
        if (exists(full_path(f.file))) {
            return FontFile{narrow(full_path(f.file)), f.index, false};
        }
    }
    return std::nullopt;
}

}  // namespace kit
