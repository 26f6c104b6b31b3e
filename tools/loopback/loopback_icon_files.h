// The demo application's icons kept as files: "ID.ico" (an ICO file) and
// "ID.svg" (SVG text) in one folder, and the content of an icon-collection
// node (type 58) made of ICO files:
//   tag 8  a record: tag 3 the collection's name, then tag 4 its icon list,
//          where each icon is tag 2 (begins it), tag 8 (its id, 4 bytes
//          little-endian), tag 7 (its ICO file) and tag 5 (commits it).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace loopback {

// The two files of one icon; either may be empty.
struct IconFiles {
    std::string ico;
    std::string svg;
};

// Every "ID.ico" and "ID.svg" of the folder by id; other names are left
// alone. Throws std::runtime_error naming the folder or the file that
// cannot be read.
std::map<int32_t, IconFiles> readIconFolder(const std::string& folder);

// The content of a collection node holding the (id, ICO file) icons.
std::vector<uint8_t> iconCollectionContent(const std::string& name,
                                           const std::vector<std::pair<int32_t, std::string>>& icons);

}  // namespace loopback
