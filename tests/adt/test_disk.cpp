#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <catch2/catch.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adt/adt_disk.h"

namespace fs = std::filesystem;
using adt::HardwareInfo;

namespace {

// A copy of the system's folders as sysfs, udev and the mount table show a
// machine with an NVMe disk (root on LVM), a SATA disk, a USB stick, a SATA
// disk without a serial number, a virtio disk and a loop device.
class FakeSystem {
public:
    FakeSystem() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo-disks-XXXXXX";
        REQUIRE(::mkdtemp(pattern.data()) != nullptr);
        root = pattern;

        const std::string nvmeCtl = "sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0";
        file(nvmeCtl + "/model", "Samsung SSD 970 EVO Plus 500GB          \n");
        file(nvmeCtl + "/serial", "S4EV-NX0N 123456    \n");
        disk(nvmeCtl + "/nvme0n1", "259:0", 976773168, "../../nvme0");
        partition(nvmeCtl + "/nvme0n1", "nvme0n1p1", "259:1");
        partition(nvmeCtl + "/nvme0n1", "nvme0n1p2", "259:2");

        const std::string sata = "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0";
        file(sata + "/model", "Samsung SSD 860 EVO 1TB \n");
        disk(sata + "/block/sda", "8:0", 1953525168, "../../../0:0:0:0");
        partition(sata + "/block/sda", "sda1", "8:1");
        file("run/udev/data/b8:0",
             "S:disk/by-id/ata-x\nE:ID_MODEL=Samsung_SSD_860\nE:ID_SERIAL_SHORT=s3z9nb0k:123456a\n");
        file("run/udev/data/b8:1", "E:ID_FS_LABEL=Data_disk\nE:ID_FS_LABEL_ENC=Data\\x20disk\n");

        // A USB stick without a model name; its serial is the USB device's.
        const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/usb2/2-1";
        file(usb + "/idVendor", "0781\n");
        file(usb + "/serial", "4c53-0001:ab12\n");
        const std::string usbScsi = usb + "/2-1:1.0/host6/target6:0:0/6:0:0:0";
        file(usbScsi + "/vendor", "SanDisk\n");
        disk(usbScsi + "/block/sdb", "8:16", 30031872, "../../../6:0:0:0");
        partition(usbScsi + "/block/sdb", "sdb1", "8:17");

        // A SATA disk with no serial number anywhere: left out.
        const std::string noSerial = "sys/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0";
        file(noSerial + "/model", "OLD DISK\n");
        disk(noSerial + "/block/sdc", "8:32", 2000000, "../../../1:0:0:0");

        // Virtio has a serial but is not one of the kept buses.
        const std::string virtio = "sys/devices/pci0000:00/0000:00:02.0/virtio1";
        file(virtio + "/serial", "VIRT123\n");
        disk(virtio + "/block/vda", "254:0", 8388608, "../../../virtio1");

        disk("sys/devices/virtual/block/loop0", "7:0", 0, "");
        // The logical volume holding "/" lies on the NVMe disk's second partition.
        disk("sys/devices/virtual/block/dm-0", "253:0", 900000000, "");
        link("sys/devices/virtual/block/dm-0/slaves/nvme0n1p2",
             "../../../../pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2");

        link("dev/disk/by-label/EFI\\x20BOOT", "../../nvme0n1p1");
        file("proc/self/mountinfo",
             "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
             "27 1 253:0 / / rw,relatime - ext4 /dev/mapper/vg-root rw\n"
             "30 27 259:1 / /boot/efi rw,relatime - vfat /dev/nvme0n1p1 rw\n"
             "31 27 8:1 / /mnt/data rw,relatime - ext4 /dev/sda1 rw\n"
             "32 27 8:1 /exports /srv/exports rw,relatime - ext4 /dev/sda1 rw\n"
             "33 27 8:17 / /media/my\\040stick rw,relatime - vfat /dev/sdb1 rw\n"
             "34 27 7:0 / /snap/core rw,relatime - squashfs /dev/loop0 ro\n"
             "35 27 254:0 / /var/lib rw,relatime - ext4 /dev/vda rw\n"
             "36 27 8:1 / /mnt/data rw,relatime - ext4 /dev/sda1 rw\n");
    }
    ~FakeSystem() { fs::remove_all(root); }

    std::string root;

private:
    void file(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(root + "/" + path).parent_path());
        std::ofstream(root + "/" + path, std::ios::binary) << text;
    }
    void link(const std::string& path, const std::string& target) {
        fs::create_directories(fs::path(root + "/" + path).parent_path());
        fs::create_symlink(target, root + "/" + path);
    }
    // A whole disk with its entries in /sys/block, /sys/dev/block and /sys/class/block.
    void disk(const std::string& folder, const std::string& dev, uint64_t sectors,
              const std::string& device) {
        std::string name = fs::path(folder).filename();
        file(folder + "/dev", dev + "\n");
        file(folder + "/size", std::to_string(sectors) + "\n");
        if (!device.empty()) link(folder + "/device", device);
        link("sys/block/" + name, "../" + folder.substr(4));
        link("sys/dev/block/" + dev, "../../" + folder.substr(4));
        link("sys/class/block/" + name, "../../" + folder.substr(4));
    }
    void partition(const std::string& diskFolder, const std::string& name, const std::string& dev) {
        std::string folder = diskFolder + "/" + name;
        file(folder + "/dev", dev + "\n");
        file(folder + "/partition", "1\n");
        link("sys/dev/block/" + dev, "../../" + folder.substr(4));
        link("sys/class/block/" + name, "../../" + folder.substr(4));
    }
};

std::vector<std::string> texts(const adt::Array<adt::LongString>& a) {
    std::vector<std::string> v;
    for (const auto& s : a) v.push_back(s.c_str());
    return v;
}

std::string runCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    return out;
}

// KEY="value" pairs of one lsblk -P line.
std::map<std::string, std::string> pairs(const std::string& line) {
    std::map<std::string, std::string> m;
    size_t i = 0;
    while (i < line.size()) {
        size_t eq = line.find("=\"", i);
        if (eq == std::string::npos) break;
        size_t end = line.find('"', eq + 2);
        if (end == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        while (!key.empty() && key[0] == ' ') key.erase(0, 1);
        m[key] = line.substr(eq + 2, end - eq - 2);
        i = end + 1;
    }
    return m;
}

}  // namespace

TEST_CASE("Disks: the kept buses with a serial, their sizes and mounted volumes", "[disk]") {
    FakeSystem system;
    adt::Array<HardwareInfo::DiskElement> disks;
    disks.add();  // emptied first
    HardwareInfo::GetDisks(system.root.c_str(), disks);
    REQUIRE(disks.count() == 3);

    CHECK(std::string(disks[0].model.c_str()) == "SAMSUNG SSD 970 EVO PLUS 500GB");
    CHECK(std::string(disks[0].serial.c_str()) == "S4EVNX0N123456");
    CHECK(std::string(disks[0].size.c_str()) == "465");
    CHECK(texts(disks[0].volumes) == std::vector<std::string>{"/", "/boot/efi [EFI BOOT]"});

    CHECK(std::string(disks[1].model.c_str()) == "SAMSUNG SSD 860 EVO 1TB");
    CHECK(std::string(disks[1].serial.c_str()) == "S3Z9NB0K123456A");
    CHECK(std::string(disks[1].size.c_str()) == "931");
    // A view of a sub-folder and a second mount of the same place add nothing.
    CHECK(texts(disks[1].volumes) == std::vector<std::string>{"/mnt/data [Data disk]"});

    CHECK(std::string(disks[2].model.c_str()) == "USB");
    CHECK(std::string(disks[2].serial.c_str()) == "4C530001AB12");
    CHECK(std::string(disks[2].size.c_str()) == "14");
    CHECK(texts(disks[2].volumes) == std::vector<std::string>{"/media/my stick"});

    adt::Array<adt::LongString> volumes;
    HardwareInfo::GetDiskVolumes(system.root.c_str(), HardwareInfo::DeviceNumber(254, 0), volumes);
    CHECK(texts(volumes) == std::vector<std::string>{"/var/lib"});
    HardwareInfo::GetDiskVolumes(system.root.c_str(), HardwareInfo::DeviceNumber(9, 9), volumes);
    CHECK(volumes.count() == 0);
}

TEST_CASE("Block devices: every disk that is not virtual, by name", "[disk]") {
    FakeSystem system;
    adt::Array<HardwareInfo::BlockDevice> devices;
    HardwareInfo::ReadBlockDevices(system.root.c_str(), devices);
    std::vector<std::string> names;
    for (const auto& d : devices) names.push_back(d.name.c_str());
    CHECK(names == std::vector<std::string>{"nvme0n1", "sda", "sdb", "sdc", "vda"});
    CHECK(devices[0].bus == HardwareInfo::BusNvme);
    CHECK(devices[1].bus == HardwareInfo::BusSata);
    CHECK(devices[2].bus == HardwareInfo::BusUsb);
    CHECK(devices[3].serial.IsEmpty());
    CHECK(devices[4].bus == HardwareInfo::BusOther);
    CHECK(devices[4].sizeBytes == 8388608ull * 512);
    CHECK(devices[1].number == HardwareInfo::DeviceNumber(8, 0));
}

TEST_CASE("A missing or empty system gives no disks", "[disk]") {
    adt::Array<HardwareInfo::DiskElement> disks;
    disks.add();
    HardwareInfo::GetDisks("/nonexistent-root-for-disks", disks);
    CHECK(disks.count() == 0);
    adt::Array<adt::LongString> volumes;
    volumes.add(adt::LongString("x"));
    HardwareInfo::GetDiskVolumes("/nonexistent-root-for-disks", 0, volumes);
    CHECK(volumes.count() == 0);
}

TEST_CASE("The disks agree with lsblk on this machine", "[disk]") {
    std::string out = runCommand("lsblk -d -b -n -P -o NAME,SIZE,TRAN,SERIAL 2>/dev/null");
    if (out.empty()) {
        WARN("skipped: lsblk printed nothing");
        return;
    }
    // What lsblk lists that is not virtual, by name: its size, bus and serial.
    std::map<std::string, std::map<std::string, std::string>> expected;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        auto row = pairs(out.substr(start, end - start));
        start = end + 1;
        if (row.count("NAME") == 0) continue;
        std::error_code ec;
        std::string real = fs::canonical("/sys/block/" + row["NAME"], ec).string();
        if (ec || real.find("/devices/virtual/") != std::string::npos) continue;
        expected[row["NAME"]] = row;
    }

    adt::Array<HardwareInfo::BlockDevice> devices;
    HardwareInfo::ReadBlockDevices("", devices);
    std::map<std::string, uint64_t> ours;
    for (const auto& d : devices) ours[d.name.c_str()] = d.sizeBytes;
    CHECK(ours.size() == expected.size());
    for (const auto& [name, row] : expected) {
        CAPTURE(name);
        REQUIRE(ours.count(name) == 1);
        CHECK(std::to_string(ours[name]) == row.at("SIZE"));
    }

    // The listed disks: those on the kept buses that report a serial.
    std::multiset<std::string> wantedSizes, gotSizes;
    for (const auto& [name, row] : expected) {
        const std::string& tran = row.at("TRAN");
        bool kept = tran == "sata" || tran == "ata" || tran == "usb" || tran == "nvme";
        if (kept && !row.at("SERIAL").empty())
            wantedSizes.insert(std::to_string(std::stoull(row.at("SIZE")) / 0x40000000ull));
    }
    adt::Array<HardwareInfo::DiskElement> disks;
    HardwareInfo::GetDisks(disks);
    for (const auto& d : disks) gotSizes.insert(d.size.c_str());
    CHECK(gotSizes == wantedSizes);
}
