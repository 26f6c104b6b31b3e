// The physical disks of the machine with their model, serial number, size
// and the places their volumes are mounted, for the file dialog's places.
// Read from sysfs, the udev database and the mount table; nothing is
// written, and nothing here throws for what the system does not tell.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace adt {

class HardwareInfo {
public:
    struct DiskElement {
        LongString model;   // upper case, or the bus name
        LongString serial;  // upper case, without blanks, "-" and ":"
        LongString size;    // whole GiB
        // Mount points, each followed by " [label]" when the volume has one.
        Array<LongString> volumes;
    };

    enum Bus : int {
        BusOther = 0,
        BusAta = 3,
        BusUsb = 7,
        BusSata = 11,
        BusNvme = 17,
    };

    // One whole disk as the system shows it.
    struct BlockDevice {
        LongString name;  // "sda", "nvme0n1"
        uint32_t number = 0;
        int bus = BusOther;
        uint64_t sizeBytes = 0;
        LongString model;
        LongString serial;
    };

    // The ATA, SATA, USB and NVMe disks that report a serial number.
    static void GetDisks(Array<DiskElement>& disks);
    // Mount points of the volumes on the disk with that device number.
    static void GetDiskVolumes(uint32_t diskNumber, Array<LongString>& volumes);

    // The same over a copy of the system's folders under root (the running
    // system for ""): root/sys, root/proc/self/mountinfo, root/run/udev and
    // root/dev/disk/by-label.
    static void GetDisks(const char* root, Array<DiskElement>& disks);
    static void GetDiskVolumes(const char* root, uint32_t diskNumber, Array<LongString>& volumes);
    // Every disk that is not virtual (loop, RAM, zram, device mapper, RAID),
    // by name.
    static void ReadBlockDevices(const char* root, Array<BlockDevice>& devices);

    // The number of a device "major:minor" as the kernel packs it.
    static uint32_t DeviceNumber(uint32_t major, uint32_t minor) { return (major << 20) | (minor & 0xFFFFF); }
};

inline void enumerateDisks(Array<HardwareInfo::DiskElement>& disks) {
    HardwareInfo::GetDisks(disks);
}

}  // namespace adt
