#include "loopback/loopback_icon_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace loopback {

namespace {

// {tag, size} up to 240 bytes, else {255, tag, 32-bit size}; then the data.
void putCollectionItem(std::vector<uint8_t>& out, uint8_t tag, const void* data, size_t size) {
    if (size <= 240) {
        out.push_back(tag);
        out.push_back(uint8_t(size));
    } else {
        out.push_back(255);
        out.push_back(tag);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(size) >> (8 * i)));
    }
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

std::string wholeIconFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The id of a file name "ID.ico" or "ID.svg"; false for any other name.
bool iconIdOfName(const std::string& stem, int32_t& id) {
    if (stem.empty() || stem.size() > 9 || stem.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = int32_t(std::strtol(stem.c_str(), nullptr, 10));
    return id > 0;
}

}  // namespace

std::map<int32_t, IconFiles> readIconFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) throw std::runtime_error("cannot read the icon folder " + folder + ": " + error.message());
    std::map<int32_t, IconFiles> icons;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::filesystem::path& path = entry.path();
        const std::string extension = path.extension().string();
        int32_t id = 0;
        if ((extension != ".ico" && extension != ".svg") || !iconIdOfName(path.stem().string(), id)) continue;
        (extension == ".ico" ? icons[id].ico : icons[id].svg) = wholeIconFile(path);
    }
    return icons;
}

std::vector<uint8_t> iconCollectionContent(const std::string& name,
                                           const std::vector<std::pair<int32_t, std::string>>& icons) {
    std::vector<uint8_t> list;
    for (const auto& [id, ico] : icons) {
        const uint8_t idBytes[4] = {uint8_t(id), uint8_t(uint32_t(id) >> 8), uint8_t(uint32_t(id) >> 16),
                                    uint8_t(uint32_t(id) >> 24)};
        putCollectionItem(list, 2, nullptr, 0);
        putCollectionItem(list, 8, idBytes, 4);
        putCollectionItem(list, 7, ico.data(), ico.size());
        putCollectionItem(list, 5, nullptr, 0);
    }
    std::vector<uint8_t> record;
    putCollectionItem(record, 3, name.data(), name.size());
    putCollectionItem(record, 4, list.data(), list.size());
    std::vector<uint8_t> content;
    putCollectionItem(content, 8, record.data(), record.size());
    return content;
}

}  // namespace loopback
