#include "adt/adt_disk.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace adt {

namespace {

// Closes a descriptor the function opened for itself, on every way out.
class ScopedFd {
public:
    explicit ScopedFd(int fd) : _fd(fd) {}
    ~ScopedFd() {
        if (_fd >= 0) ::close(_fd);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

class ScopedDir {
public:
    explicit ScopedDir(const char* path) : _dir(::opendir(path)) {}
    ~ScopedDir() {
        if (_dir) ::closedir(_dir);
    }
    ScopedDir(const ScopedDir&) = delete;
    ScopedDir& operator=(const ScopedDir&) = delete;
    // The next name other than "." and ".."; null at the end.
    const char* Next() {
        if (!_dir) return nullptr;
        while (dirent* e = ::readdir(_dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) return e->d_name;
        }
        return nullptr;
    }

private:
    DIR* _dir;
};

// The bytes of a small system file (at most limit); false when unreadable.
bool readFile(const char* path, StringBuffer& out, int limit = 65536) {
    out.Clear();
    ScopedFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    char block[4096];
    while (out.Length() < limit) {
        ssize_t n = ::read(fd.get(), block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        out.Append(block, static_cast<int>(std::min<ssize_t>(n, limit - out.Length())));
    }
    return true;
}

// Without leading and trailing blanks, tabs and line ends.
StringView trimmed(StringView v) {
    v.TrimLeft();
    int n = v.Length();
    while (n > 0 && static_cast<unsigned char>(v[n - 1]) <= 0x20) --n;
    return StringView(v.data(), n);
}

// A one-line attribute without its surrounding blanks.
LongString readAttribute(const StringBuffer& folder, const char* name) {
    StringBuffer path(folder);
    path.Append('/').Append(name);
    StringBuffer text;
    if (!readFile(path.c_str(), text, 4096)) return LongString();
    return LongString(trimmed(text));
}

bool exists(const StringBuffer& folder, const char* name) {
    StringBuffer path(folder);
    path.Append('/').Append(name);
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The real path of a sysfs link; false when it does not resolve.
bool resolve(const char* path, StringBuffer& out) {
    char* real = ::realpath(path, nullptr);
    if (!real) return false;
    out.Clear();
    out.Append(real);
    ::free(real);
    return true;
}

StringView lastPart(StringView path) {
    const char* slash = path.FindLast('/');
    return slash ? StringView(slash + 1, static_cast<int>(path.end() - slash - 1)) : path;
}

StringView parentOf(StringView path) {
    const char* slash = path.FindLast('/');
    return slash ? StringView(path.data(), static_cast<int>(slash - path.data())) : StringView();
}

bool parseDev(StringView text, uint32_t& number) {
    uint32_t major = 0, minor = 0;
    int i = 0, n = text.Length();
    auto digits = [&](uint32_t& value) {
        int start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9' && value < 0x10000000)
            value = value * 10 + (text[i++] - '0');
        return i > start;
    };
    if (!digits(major) || i >= n || text[i++] != ':' || !digits(minor)) return false;
    number = HardwareInfo::DeviceNumber(major, minor);
    return true;
}

// Turns "\xNN" escapes (udev and /dev/disk/by-label names) into bytes.
LongString decodeEscapes(StringView text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    StringBuffer out;
    for (int i = 0; i < text.Length(); ++i) {
        if (text[i] == '\\' && i + 3 < text.Length() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 &&
            hex(text[i + 3]) >= 0) {
            out.Append(static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3])));
            i += 3;
        } else {
            out.Append(text[i]);
        }
    }
    return out.ToString();
}

// A property of the device in the udev database ("E:NAME=value").
LongString udevProperty(const char* root, uint32_t number, const char* name) {
    StringBuffer path;
    path.Append(root).Append("/run/udev/data/b").Append(number >> 20).Append(':').Append(number & 0xFFFFF);
    StringBuffer text;
    if (!readFile(path.c_str(), text)) return LongString();
    StringBuffer key;
    key.Append("E:").Append(name).Append('=');
    StringView rest(text);
    while (!rest.IsEmpty()) {
        const char* nl = rest.Find("\n");
        StringView line(rest.data(), nl ? static_cast<int>(nl - rest.data()) : rest.Length());
        rest = nl ? StringView(nl + 1, static_cast<int>(rest.end() - nl - 1)) : StringView();
        if (line.StartsWith(key.c_str())) {
            StringView value(line.data() + key.Length(), line.Length() - key.Length());
            return LongString(trimmed(value));
        }
    }
    return LongString();
}

// The serial number in a SCSI unit serial number page (0x80).
LongString vpdSerial(const StringBuffer& deviceFolder) {
    StringBuffer path(deviceFolder);
    path.Append("/vpd_pg80");
    StringBuffer page;
    if (!readFile(path.c_str(), page, 4096) || page.Length() < 4) return LongString();
    int length = static_cast<uint8_t>(page[3]);
    if (length > page.Length() - 4) length = page.Length() - 4;
    StringView serial(page.data() + 4, length);
    return LongString(trimmed(serial));
}

int busOf(StringView name, StringView devicePath) {
    if (devicePath.Find("/usb")) return HardwareInfo::BusUsb;
    if (name.StartsWith("nvme") || devicePath.Find("/nvme/")) return HardwareInfo::BusNvme;
    if (devicePath.Find("/ata")) return HardwareInfo::BusSata;
    return HardwareInfo::BusOther;
}

// The serial number of the USB device a disk hangs on.
LongString usbSerial(StringView devicePath) {
    StringView folder = devicePath;
    while (!folder.IsEmpty() && folder.Find("/usb")) {
        StringBuffer dir(folder);
        if (exists(dir, "idVendor")) return readAttribute(dir, "serial");
        folder = parentOf(folder);
    }
    return LongString();
}

// The disk a block device lies on: itself, the disk of a partition, or for
// a mapped or RAID device the disk of its first underlying device.
bool diskOf(const char* root, uint32_t deviceNumber, uint32_t& diskNumber) {
    StringBuffer link;
    link.Append(root)
        .Append("/sys/dev/block/")
        .Append(deviceNumber >> 20)
        .Append(':')
        .Append(deviceNumber & 0xFFFFF);
    StringBuffer folder;
    if (!resolve(link.c_str(), folder)) return false;
    for (int depth = 0; depth < 8; ++depth) {
        if (exists(folder, "partition")) {
            StringBuffer parent(parentOf(folder));
            folder = std::move(parent);
        }
        StringBuffer slaves(folder);
        slaves.Append("/slaves");
        LongString first;
        {
            ScopedDir dir(slaves.c_str());
            while (const char* name = dir.Next())
                if (first.IsEmpty() || CompareCStrings(name, first.c_str()) < 0) first = name;
        }
        if (first.IsEmpty()) {
            LongString dev = readAttribute(folder, "dev");
            return parseDev(dev, diskNumber);
        }
        slaves.Append('/').Append(first);
        if (!resolve(slaves.c_str(), folder)) return false;
    }
    return false;
}

// The label of the file system on a device: from udev, else from the
// /dev/disk/by-label links.
LongString labelOf(const char* root, uint32_t deviceNumber) {
    LongString label = udevProperty(root, deviceNumber, "ID_FS_LABEL_ENC");
    if (!label.IsEmpty()) return decodeEscapes(label);
    label = udevProperty(root, deviceNumber, "ID_FS_LABEL");
    if (!label.IsEmpty()) return label;
    StringBuffer folder;
    folder.Append(root).Append("/dev/disk/by-label");
    ScopedDir dir(folder.c_str());
    while (const char* name = dir.Next()) {
        StringBuffer link(folder);
        link.Append('/').Append(name);
        char target[PATH_MAX];
        ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        StringBuffer classFolder;
        classFolder.Append(root).Append("/sys/class/block/").Append(lastPart(StringView(target)));
        uint32_t number = 0;
        if (parseDev(readAttribute(classFolder, "dev"), number) && number == deviceNumber)
            return decodeEscapes(StringView(name));
    }
    return LongString();
}

// The mount table's fields use octal escapes for blanks and the like.
LongString unescapeMountField(StringView text) {
    StringBuffer out;
    for (int i = 0; i < text.Length(); ++i) {
        if (text[i] == '\\' && i + 3 < text.Length() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
            text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
            out.Append(
                static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0')));
            i += 3;
        } else {
            out.Append(text[i]);
        }
    }
    return out.ToString();
}

void sortByName(Array<HardwareInfo::BlockDevice>& devices) {
    for (uint32_t i = 1; i < devices.count(); ++i)
        for (uint32_t j = i;
             j > 0 && CompareCStrings(devices[j].name.c_str(), devices[j - 1].name.c_str()) < 0; --j)
            devices.swapItems(j, j - 1);
}

}  // namespace

void HardwareInfo::ReadBlockDevices(const char* root, Array<BlockDevice>& devices) {
    devices.clear();
    if (!root) root = "";
    StringBuffer blockFolder;
    blockFolder.Append(root).Append("/sys/block");
    ScopedDir dir(blockFolder.c_str());
    while (const char* name = dir.Next()) {
        StringBuffer link(blockFolder);
        link.Append('/').Append(name);
        StringBuffer folder;
        if (!resolve(link.c_str(), folder)) continue;
        if (StringView(folder).Find("/devices/virtual/")) continue;
        BlockDevice d;
        d.name = name;
        if (!parseDev(readAttribute(folder, "dev"), d.number)) continue;
        LongString sectors = readAttribute(folder, "size");
        d.sizeBytes = std::strtoull(sectors.c_str(), nullptr, 10) * 512;

        StringBuffer deviceLink(folder);
        deviceLink.Append("/device");
        StringBuffer device;
        if (!resolve(deviceLink.c_str(), device)) device.Clear();
        d.bus = busOf(StringView(d.name), folder);
        d.model = readAttribute(device, "model");
        if (d.bus == BusNvme) d.serial = readAttribute(device, "serial");
        if (d.serial.IsEmpty() && d.bus == BusUsb) d.serial = usbSerial(folder);
        if (d.serial.IsEmpty()) d.serial = udevProperty(root, d.number, "ID_SERIAL_SHORT");
        if (d.serial.IsEmpty() && !device.IsEmpty()) d.serial = readAttribute(device, "serial");
        if (d.serial.IsEmpty() && !device.IsEmpty()) d.serial = vpdSerial(device);
        devices.add(std::move(d));
    }
    sortByName(devices);
}

void HardwareInfo::GetDiskVolumes(const char* root, uint32_t diskNumber, Array<LongString>& volumes) {
    volumes.clear();
    if (!root) root = "";
    StringBuffer path;
    path.Append(root).Append("/proc/self/mountinfo");
    StringBuffer table;
    if (!readFile(path.c_str(), table, 16 << 20)) return;
    StringView rest(table);
    while (!rest.IsEmpty()) {
        const char* nl = rest.Find("\n");
        StringView line(rest.data(), nl ? static_cast<int>(nl - rest.data()) : rest.Length());
        rest = nl ? StringView(nl + 1, static_cast<int>(rest.end() - nl - 1)) : StringView();
        // id parent major:minor root mount-point ...
        StringView fields[5];
        int count = 0;
        StringView scan = line;
        while (count < 5 && !scan.IsEmpty()) {
            scan.TrimLeft();
            const char* blank = scan.Find(" ");
            int length = blank ? static_cast<int>(blank - scan.data()) : scan.Length();
            fields[count++] = StringView(scan.data(), length);
            scan = blank ? StringView(blank, static_cast<int>(scan.end() - blank)) : StringView();
        }
        if (count < 5) continue;
        uint32_t device = 0;
        // Views of a sub-folder (bind mounts) are not volumes of their own.
        if (!parseDev(fields[2], device) || (device >> 20) == 0 || !fields[3].Equals("/")) continue;
        uint32_t disk = 0;
        if (!diskOf(root, device, disk) || disk != diskNumber) continue;
        StringBuffer text;
        text.Append(unescapeMountField(fields[4]));
        LongString label = labelOf(root, device);
        if (!label.IsEmpty()) text.Append(" [").Append(label).Append(']');
        LongString entry = text.ToString();
        bool seen = false;
        for (const LongString& v : volumes) seen = seen || v == entry;
        if (!seen) volumes.add(entry);
    }
}

void HardwareInfo::GetDisks(const char* root, Array<DiskElement>& disks) {
    disks.clear();
    if (!root) root = "";
    Array<BlockDevice> devices;
    ReadBlockDevices(root, devices);
    for (const BlockDevice& d : devices) {
        if (d.bus == BusOther || d.serial.IsEmpty()) continue;
        DiskElement& e = disks.add();
        StringBuffer model;
        if (!d.model.IsEmpty()) {
            model.Append(d.model);
            model.ToUpper();
        } else {
            model.Append(d.bus == BusUsb    ? "USB"
                         : d.bus == BusSata ? "SATA"
                         : d.bus == BusNvme ? "NVME"
                                            : "DISK");
        }
        e.model = model.ToString();
        StringBuffer serial;
        for (int i = 0; i < d.serial.Length(); ++i) {
            char c = d.serial.c_str()[i];
            if (c != ' ' && c != '-' && c != ':') serial.Append(c);
        }
        serial.ToUpper();
        e.serial = serial.ToString();
        StringBuffer size;
        size.Append(static_cast<unsigned long long>(d.sizeBytes / 0x40000000ull));
        e.size = size.ToString();
        GetDiskVolumes(root, d.number, e.volumes);
    }
}

void HardwareInfo::GetDisks(Array<DiskElement>& disks) {
    GetDisks("", disks);
}

void HardwareInfo::GetDiskVolumes(uint32_t diskNumber, Array<LongString>& volumes) {
    GetDiskVolumes("", diskNumber, volumes);
}

}  // namespace adt
