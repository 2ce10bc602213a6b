#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/drives.h"
#include "platform/testing/dos_seams.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zyl::dos::DriveRoots;

// A desktop with a container's pseudo file systems, a bind mount, a snap and a USB disk.
constexpr const char* kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=12331760k\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "40 28 254:1 / /home rw,relatime shared:5 - ext4 /dev/vdb rw\n"
    "41 28 254:0 /srv /srv rw,relatime - ext4 /dev/vda rw\n"
    "42 28 7:3 / /snap/core/1 ro - squashfs /dev/loop3 ro\n"
    "43 28 0:45 / /run/user/1000/doc rw - fuse.portal portal rw\n"
    "44 28 0:50 / /empty rw - ext4 /dev/vdz rw\n"
    "45 28 8:17 / /media/usb\\040stick rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw\n"
    "46 40 254:1 /user /home/user/bind rw - ext4 /dev/vdb rw\n"
    "47 28 0:51 / /overlay rw - overlay overlay rw\n"
    "48 28 8:33 / /mnt/ntfs rw - fuseblk /dev/sdc1 rw\n"
    "garbage line without fields\n"
    "49 28 8:49 /\n";

TEST(DriveRootsFromMounts, FurtherLocalFileSystemsInMountOrderEachDeviceOnce) {
  zyl::dos::DriveLetters letters;
  // Four of the lines become drives. /srv and the bind mount repeat devices already seen, /empty
  // is turned down by the check passed in, and the two broken lines are passed over. The others
  // left out have pseudo file systems such as proc, squashfs or overlay.
  const DriveRoots roots = zyl::dos::DriveRootsFromMounts(
      zyl::dos::ParseMountInfo(kMountInfo),
      [](const std::string& mountPoint) { return mountPoint != "/empty"; }, letters);

  EXPECT_EQ(roots[3], "/");
  EXPECT_EQ(roots[4], "/home");
  // The mount table writes a blank in a path as \040, which must be decoded for the path to be
  // usable.
  EXPECT_EQ(roots[5], "/media/usb stick");
  EXPECT_EQ(roots[6], "/mnt/ntfs");
  for (ULONG drive = 7; drive <= zyl::dos::kLastDrive; ++drive) {
    EXPECT_EQ(roots[drive], "") << "drive " << drive;
  }
  // A and B stay empty; the letters for further file systems start at D.
  EXPECT_EQ(roots[1], "");
  EXPECT_EQ(roots[2], "");
}

TEST(DriveRootsFromMounts, WithoutMountInfoOnlyCIsThere) {
  zyl::dos::DriveLetters letters;
  // Even an empty mount table leaves C at the root directory.
  const DriveRoots roots = zyl::dos::DriveRootsFromMounts(
      {}, [](const std::string&) { return true; }, letters);
  EXPECT_EQ(roots[3], "/");
  EXPECT_EQ(roots[4], "");
}

// Builds one line of the mount table with an ext4 file system and no optional fields. The device
// decides whether two mounts count as the same disk, so callers give each its own.
std::string MountLine(int id, const std::string& device, const std::string& mountPoint) {
  return std::to_string(id) + " 1 " + device + " / " + mountPoint + " rw - ext4 /dev/x rw\n";
}

// A file system unmounted leaves its letter not ready until a new one takes it, the others keep
// theirs, and it gets its letter back when mounted again if that letter is still free.
TEST(DriveRootsFromMounts, LettersStayWithTheirMountPointsWhileTheMountsChange) {
  const auto always = [](const std::string&) { return true; };
  const std::string root = MountLine(1, "254:0", "/");
  const std::string home = MountLine(2, "254:1", "/home");
  const std::string usb = MountLine(3, "8:17", "/media/usb");
  const std::string data = MountLine(4, "254:2", "/data");
  const std::string other = MountLine(5, "8:33", "/media/other");
  zyl::dos::DriveLetters letters;
  const auto rootsOf = [&](const std::string& mountInfo) {
    return zyl::dos::DriveRootsFromMounts(zyl::dos::ParseMountInfo(mountInfo), always, letters);
  };

  DriveRoots roots = rootsOf(root + home + usb + data);
  EXPECT_EQ(roots[5], "/media/usb");
  EXPECT_EQ(roots[6], "/data");
  roots = rootsOf(root + home + data);
  EXPECT_EQ(roots[4], "/home");
  EXPECT_EQ(roots[5], "") << "unplugged: not ready, not /data";
  EXPECT_EQ(roots[6], "/data");
  roots = rootsOf(root + home + data + usb);
  EXPECT_EQ(roots[5], "/media/usb") << "back in its letter";
  roots = rootsOf(root + home + data + other);
  EXPECT_EQ(roots[5], "/media/other") << "the letter of one gone goes to the next new one";
  EXPECT_EQ(roots[6], "/data");
  roots = rootsOf(root + home + data + other + usb);
  EXPECT_EQ(roots[5], "/media/other");
  EXPECT_EQ(roots[7], "/media/usb");
}

// Thousands of mounts: the letters D to Z go to the first of them, and the rest cost no statvfs.
TEST(DriveRootsFromMounts, ThousandsOfMountsFillTheLettersOnce) {
  std::string mountInfo = MountLine(1, "254:0", "/");
  for (int i = 0; i < 5000; ++i) {
    // Every mount has a device of its own, otherwise they would be taken for one disk and fill a
    // single letter.
    mountInfo += MountLine(i + 2, "9:" + std::to_string(i), "/srv/m" + std::to_string(i));
  }
  int statvfsCalls = 0;
  zyl::dos::DriveLetters letters;
  const DriveRoots roots = zyl::dos::DriveRootsFromMounts(
      zyl::dos::ParseMountInfo(mountInfo),
      [&](const std::string&) {
        ++statvfsCalls;
        return true;
      },
      letters);
  EXPECT_EQ(roots[4], "/srv/m0");
  // D to Z are the drives 4 to 26, 23 letters for m0 to m22.
  EXPECT_EQ(roots[zyl::dos::kLastDrive], "/srv/m22");
  // One call for each letter given: none for the root directory on C, and none for the other 4977
  // mounts once the letters are used up.
  EXPECT_EQ(statvfsCalls, 23);
}

// One map and one drive looked up in it; an empty root says that the drive does not exist.
struct MapRow {
  const char* name;
  const char* map;
  ULONG drive;
  const char* root;
};

void PrintTo(const MapRow& row, std::ostream* os) { *os << row.name; }

class DriveRootsFromMap : public testing::TestWithParam<MapRow> {};

TEST_P(DriveRootsFromMap, MapsTheLettersItNames) {
  EXPECT_EQ(zyl::dos::ReadDriveMap(GetParam().map, "").roots[GetParam().drive], GetParam().root);
}

const MapRow kMapRows[] = {
    {"FirstEntry", "D=/home;E=/media/data", 4, "/home"},
    {"SecondEntry", "D=/home;E=/media/data", 5, "/media/data"},
    {"CStaysRoot", "D=/home;E=/media/data", 3, "/"},
    {"UnnamedLetterIsNoDrive", "D=/home;E=/media/data", 6, ""},
    {"CCanBeMoved", "C=/srv;D=/home", 3, "/srv"},
    {"LowerCaseLetter", "f=/data", 6, "/data"},
    {"BlanksAround", " D = /home ; ", 4, "/home"},
    {"RelativeRootIgnored", "D=home", 4, ""},
    {"TwoLettersIgnored", "DD=/home", 4, ""},
    {"NoLetterIgnored", "=/home;E=/x", 5, "/x"},
    {"NotALetterIgnored", "1=/home", 4, ""},
    {"LaterEntryWins", "D=/a;D=/b", 4, "/b"},
    {"ColonForm", "D:/data", 4, "/data"},
    {"PastLRefused", "M=/x", 13, ""},
    {"CommaListRefused", "D=/a,E=/b", 4, ""},
};

INSTANTIATE_TEST_SUITE_P(Maps, DriveRootsFromMap, testing::ValuesIn(kMapRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Each entry the map cannot use gets one line naming it, why, and the form an entry takes.
struct RefusalRow {
  const char* name;
  const char* entry;
  const char* root;    // what D is given; "" for none
  const char* reason;  // nullptr: accepted
};

void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }

const RefusalRow kRefusalRows[] = {
    {"Plain", "D=/data", "/data", nullptr},
    {"ColonForm", "D:/data", "/data", nullptr},
    {"LowerCase", "d=/data", "/data", nullptr},
    {"HomeRelative", "D=~/data", "/home/u/data", nullptr},
    {"RelativePath", "D=data", "", "the path must begin with / or ~/"},
    {"EmptyPath", "D=", "", "the path must begin with / or ~/"},
    {"CommaList", "D=/a,E=/b", "", "entries are separated by ';'"},
    {"PastL", "M=/data", "", "the drives go from C to L"},
    {"DriveA", "A=/data", "", "the drives go from C to L"},
    {"NoSeparator", "D/data", "", "it names no drive letter"},
    {"TwoLetters", "DD=/data", "", "it names no drive letter"},
};

class DriveMapRefusals : public testing::TestWithParam<RefusalRow> {};

TEST_P(DriveMapRefusals, NameTheEntryAndItsForm) {
  const RefusalRow& row = GetParam();
  const zyl::dos::DriveMap map = zyl::dos::ReadDriveMap(std::string(row.entry) + ";;", "/home/u");
  EXPECT_EQ(map.roots[4], row.root);
  if (row.reason == nullptr) {
    EXPECT_TRUE(map.refusals.empty());
    return;
  }
  ASSERT_EQ(map.refusals.size(), 1U);
  EXPECT_EQ(map.refusals[0], std::string("zyloran: ZYLORAN_DRIVES entry \"") + row.entry +
                                 "\" is not used: " + row.reason +
                                 "; each entry takes the form D=/path");
}

INSTANTIATE_TEST_SUITE_P(Entries, DriveMapRefusals, testing::ValuesIn(kRefusalRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutomaticLetters, LeaveOutWhatHoldsNoLocalData) {
  const auto mountOf = [](const char* type) {
    return zyl::dos::MountEntry{"0:1", "/m", type, "", "/", ""};
  };
  for (const char* type : {"proc", "sysfs", "tmpfs", "overlay", "squashfs", "cgroup2", "nsfs",
                           "fuse.gvfsd-fuse", "nfs4", "efivarfs", "davfs", "virtiofs", "vboxsf",
                           "9p", "vmhgfs", "ecryptfs", "smb3", "ceph"}) {
    EXPECT_TRUE(zyl::dos::TakesNoAutomaticLetter(mountOf(type))) << type;
  }
  for (const char* type : {"ext4", "xfs", "btrfs", "vfat", "exfat", "fuseblk", "ntfs3", "zfs"}) {
    EXPECT_FALSE(zyl::dos::TakesNoAutomaticLetter(mountOf(type))) << type;
  }
}

// Mount tables of real machines and the letters D onward that they give.
struct MachineRow {
  const char* name;
  const char* mountInfo;
  std::vector<std::string> letters;  // D, E, ...
};

void PrintTo(const MachineRow& row, std::ostream* os) { *os << row.name; }

const MachineRow kMachineRows[] = {
    {"UbuntuWithSnaps",
     "25 1 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n"
     "26 25 7:0 / /snap/core22/864 ro - squashfs /dev/loop0 ro\n"
     "27 25 7:1 / /snap/firefox/3206 ro - squashfs /dev/loop1 ro\n"
     "28 25 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n"
     "29 25 259:3 / /home rw - ext4 /dev/nvme0n1p3 rw\n"
     "30 25 0:50 / /run/user/1000 rw - tmpfs tmpfs rw\n",
     {"/home"}},
    {"ZfsRootCountsEachPoolOnce",
     "25 1 0:25 / / rw - zfs rpool/ROOT/ubuntu_x rw\n"
     "26 25 0:26 / /home rw - zfs rpool/USERDATA/home rw\n"
     "27 25 0:27 / /var/log rw - zfs rpool/ROOT/ubuntu_x/var/log rw\n"
     "28 25 0:28 / /boot rw - zfs bpool/BOOT/ubuntu_x rw\n"
     "29 28 0:29 / /boot/grub rw - zfs bpool/grub rw\n"
     "30 25 8:17 / /data rw - ext4 /dev/sdb1 rw\n",
     {"/boot", "/data"}},
    {"BtrfsSubvolumesAndBindMounts",
     "25 1 0:30 /@ / rw - btrfs /dev/sda2 rw,subvol=/@\n"
     "26 25 0:30 /@home /home rw - btrfs /dev/sda2 rw,subvol=/@home\n"
     "27 25 0:30 /@home/u/share /srv/share rw - btrfs /dev/sda2 rw,subvol=/@home\n"
     "28 25 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n",
     {"/mnt/backup"}},
    {"NetworkAndHostSharesAndStackedViews",
     "25 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
     "26 25 0:40 / /mnt/nfs rw - nfs4 server:/export rw\n"
     "27 25 0:41 / /mnt/smb rw - cifs //server/share rw\n"
     "28 25 0:42 / /mnt/ssh rw - fuse.sshfs u@host:/ rw\n"
     "29 25 0:43 / /mnt/dav rw - davfs https://dav/ rw\n"
     "30 25 0:44 / /mnt/host rw - virtiofs hostshare rw\n"
     "31 25 0:45 / /mnt/9p rw - 9p hostshare rw\n"
     "32 25 0:46 / /media/sf_data rw - vboxsf data rw\n"
     "33 25 0:47 / /home/u/Private rw - ecryptfs /home/u/.Private rw\n"
     "34 25 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n",
     {"/media/usb"}},
    {"EfiSystemPartitions",
     "25 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
     "26 25 8:3 / /boot rw - ext4 /dev/sda3 rw\n"
     "27 26 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
     "28 25 8:4 / /efi rw - vfat /dev/sda4 rw\n",
     {"/boot"}},
};

class MachineLetters : public testing::TestWithParam<MachineRow> {};

TEST_P(MachineLetters, OneLetterPerLocalDiskOrPool) {
  zyl::dos::DriveLetters letters;
  const DriveRoots roots = zyl::dos::DriveRootsFromMounts(
      zyl::dos::ParseMountInfo(GetParam().mountInfo), [](const std::string&) { return true; },
      letters);
  std::vector<std::string> given;
  for (ULONG drive = 4; drive <= zyl::dos::kLastDrive && !roots[drive].empty(); ++drive) {
    given.push_back(roots[drive]);
  }
  EXPECT_EQ(given, GetParam().letters);
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineLetters, testing::ValuesIn(kMachineRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Removable disks plugged one after another, each unplugged before the next: every one gets a
// letter, the ninth and those after it too, for the letter of one gone is given again.
TEST(DriveRootsFromMounts, RemovableDisksComingAndGoingAlwaysGetALetter) {
  const auto always = [](const std::string&) { return true; };
  const std::string root = MountLine(1, "254:0", "/");
  const std::string home = MountLine(2, "254:1", "/home");
  zyl::dos::DriveLetters letters;
  for (int disk = 0; disk < 12; ++disk) {
    const std::string mountPoint = "/media/u/disk" + std::to_string(disk);
    const DriveRoots roots = zyl::dos::DriveRootsFromMounts(
        zyl::dos::ParseMountInfo(root + home +
                                 MountLine(3, "8:" + std::to_string(disk), mountPoint)),
        always, letters);
    EXPECT_EQ(roots[4], "/home") << "disk " << disk;
    EXPECT_EQ(roots[5], mountPoint) << "disk " << disk;
  }
}

struct UnitRow {
  const char* name;
  std::uint64_t fragmentBytes;
  ULONG sectorsPerUnit;
  USHORT sectorBytes;
};

void PrintTo(const UnitRow& row, std::ostream* os) { *os << row.name; }

class AllocationUnits : public testing::TestWithParam<UnitRow> {};

TEST_P(AllocationUnits, SectorsTimesSectorSizeIsTheFragment) {
  // 5,000,000,000 is above 4,294,967,295, the largest 32-bit number, so a narrower count on the
  // way would show.
  const FSALLOCATE allocation =
      zyl::dos::AllocationOf(5'000'000'000ULL, 7, GetParam().fragmentBytes);
  EXPECT_EQ(allocation.cSectorUnit, GetParam().sectorsPerUnit);
  EXPECT_EQ(allocation.cbSector, GetParam().sectorBytes);
  EXPECT_EQ(allocation.cUnit, 5'000'000'000ULL) << "more units than 32 bits hold";
  EXPECT_EQ(allocation.cUnitAvail, 7U);
}

// The sector size has 16 bits, so up to 65535 the fragment is one sector. Larger ones are halved
// until they fit, and the sectors doubled: 1 MiB takes five halvings to 32768, which makes 32
// sectors. 65537 is odd and cannot be halved, so it becomes 65537 sectors of one byte.
const UnitRow kUnitRows[] = {
    {"Usual", 4096, 1, 4096},
    {"LargestThatFits", 65535, 1, 65535},
    {"SixtyFourKiB", 65536, 2, 32768},
    {"OneMiB", 1 << 20, 32, 32768},
    {"EvenNotPowerOfTwo", 100000, 2, 50000},
    {"OddAndTooLarge", 65537, 65537, 1},
};

INSTANTIATE_TEST_SUITE_P(Fragments, AllocationUnits, testing::ValuesIn(kUnitRows),
                         [](const auto& info) { return std::string(info.param.name); });

class DriveQueries : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "disk");
    zyl::testing::ResetCurrentDirectories();
  }
  void TearDown() override {
    zyl::testing::SetDriveMap("");
    zyl::testing::SetProcRoot("");
    // The environment belongs to the whole process, so a map left here would reach later tests.
    unsetenv("ZYLORAN_DRIVES");
  }
  zyl::testing::TempDir temp_;
  // Refers to the path inside temp_, which is why temp_ has to be declared first.
  const fs::path& dir_ = temp_.path();
};

TEST_F(DriveQueries, AllocationOfARealDirectoryAgreesWithTheHost) {
  zyl::testing::SetDriveMap("D=" + (dir_ / "disk").string());
  FSALLOCATE allocation{};

  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);

  const fs::space_info space = fs::space(dir_ / "disk");
  // Widened before multiplying, so that the product is made in 64 bits.
  const QWORD unitBytes = QWORD{allocation.cSectorUnit} * allocation.cbSector;
  EXPECT_GT(allocation.cUnit, 0U);
  // Free space may change between the two readings, so it gets only a bound; the capacity is
  // compared exactly.
  EXPECT_LE(allocation.cUnitAvail, allocation.cUnit);
  EXPECT_EQ(allocation.cUnit * unitBytes, space.capacity);
}

TEST_F(DriveQueries, DriveZeroIsTheCurrentDrive) {
  FSALLOCATE current{};
  FSALLOCATE c{};
  ASSERT_EQ(DosQueryFSInfo(0, FSIL_ALLOC, &current, sizeof current), NO_ERROR);
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &c, sizeof c), NO_ERROR);
  // Compares the total and not the free units, which other programs may change between the two
  // calls.
  EXPECT_EQ(current.cUnit, c.cUnit);
}

TEST_F(DriveQueries, DrivesWithoutAFileSystemAreNotReady) {
  zyl::testing::SetDriveMap("D=" + (dir_ / "gone").string());
  FSALLOCATE allocation{};
  // A marker: none of the failing calls below may write into the buffer.
  allocation.cUnit = 77;

  // D is in the map but its directory was never made, E is not in the map, and drive 1 is A. All
  // three are valid letters and so not ready, while 27 lies beyond Z and is an invalid drive.
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, sizeof allocation), ERROR_NOT_READY);
  EXPECT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &allocation, sizeof allocation), ERROR_NOT_READY);
  EXPECT_EQ(DosQueryFSInfo(1, FSIL_ALLOC, &allocation, sizeof allocation), ERROR_NOT_READY);
  EXPECT_EQ(DosQueryFSInfo(27, FSIL_ALLOC, &allocation, sizeof allocation), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &allocation, 20), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryFSInfo(3, 2, &allocation, sizeof allocation), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(allocation.cUnit, 77U);
}

TEST_F(DriveQueries, DrivesComeFromMountInfoUnderTheProcRoot) {
  fs::create_directories(dir_ / "proc" / "self");
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before anything reads it.
  std::ofstream(dir_ / "proc" / "self" / "mountinfo")
      << "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
      << "2 1 0:9 / /proc rw - proc proc rw\n"
      << "3 1 254:7 / " << (dir_ / "disk").string() << " rw - ext4 /dev/vdh rw\n";
  zyl::testing::SetProcRoot((dir_ / "proc").string());

  ULONG current = 0;
  ULONG logical = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&current, &logical), NO_ERROR);
  // Bit 0 stands for A, so C and D are bits 2 and 3, 4 + 8 = 12. The proc mount in the table gets
  // no bit.
  EXPECT_EQ(logical, 0b1100U) << "C and D";
  FSALLOCATE allocation{};
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);
}

// The mount order changes under a running program: the letters do not move.
TEST_F(DriveQueries, DriveUnmountedIsNotReadyAndTheNextKeepsItsLetter) {
  fs::create_directories(dir_ / "proc" / "self");
  fs::create_directories(dir_ / "usb");
  const auto writeMounts = [&](bool withUsb) {
    // The stream closes when the lambda returns, so the next query reads the finished table.
    std::ofstream out(dir_ / "proc" / "self" / "mountinfo", std::ios::trunc);
    out << "1 0 254:0 / / rw - ext4 /dev/vda rw\n";
    // The USB disk stands before the other one, so without it the other would move up from E to D
    // if letters followed the order alone.
    if (withUsb) out << "2 1 8:17 / " << (dir_ / "usb").string() << " rw - vfat /dev/sdb1 rw\n";
    out << "3 1 254:7 / " << (dir_ / "disk").string() << " rw - ext4 /dev/vdh rw\n";
  };
  writeMounts(true);
  zyl::testing::SetProcRoot((dir_ / "proc").string());
  FSALLOCATE allocation{};
  // The first queries see both disks and settle the letters: D for the USB disk, E for the other.
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);
  EXPECT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);
  writeMounts(false);
  // D fails although the directory still exists: what counts is that the mount table no longer
  // names it.
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, sizeof allocation), ERROR_NOT_READY);
  EXPECT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);
  writeMounts(true);
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);
}

// A FIFO in the place of mountinfo is not waited on: the drives are C alone.
TEST_F(DriveQueries, MountInfoThatIsAFifoLeavesOnlyC) {
  fs::create_directories(dir_ / "proc" / "self");
  ASSERT_EQ(mkfifo((dir_ / "proc" / "self" / "mountinfo").c_str(), 0600), 0);
  zyl::testing::SetProcRoot((dir_ / "proc").string());

  ULONG current = 0;
  ULONG logical = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&current, &logical), NO_ERROR);
  EXPECT_EQ(logical, 0b100U) << "C alone";
}

TEST_F(DriveQueries, EnvironmentMapIsReadWhenNeededAndTheTestsMapComesFirst) {
  ULONG current = 0;
  ULONG logical = 0;
  // Set while the program runs, and the query below must already go by it.
  setenv("ZYLORAN_DRIVES", ("E=" + (dir_ / "disk").string()).c_str(), 1);
  ASSERT_EQ(DosQueryCurrentDisk(&current, &logical), NO_ERROR);
  // E is bit 4 and C bit 2, 16 + 4 = 20.
  EXPECT_EQ(logical, 0b10100U) << "C and E";

  zyl::testing::SetDriveMap("F=" + (dir_ / "disk").string());
  ASSERT_EQ(DosQueryCurrentDisk(&current, &logical), NO_ERROR);
  // The variable is still set, but E is gone: the map given by the test replaces the one from the
  // environment and is not merged with it.
  EXPECT_EQ(logical, 0b100100U) << "C and F";
  EXPECT_EQ(current, 3U);
}

}  // namespace
