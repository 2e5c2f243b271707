// The Windows host's own rules: drive letters, current directories, DOS
// names without the system's short names, the read-only attribute, sharing
// with other processes, and system errors as DOS causes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/delete_file.hpp"
#include "runtime/channels/file_names.hpp"
#include "runtime/channels/record_channels.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "platform/win32/system_error_cause.hpp"
#include "platform/win32/win32_files.hpp"
#include "support/file_fixture.hpp"
#include "win32/other_process.hpp"

using namespace tiercopy::runtime;
using tiercopy::platform::Cause;
using tiercopy::platform::win32::causeOfSystemError;
using tiercopy::platform::win32::Win32Files;
using tiercopy::testing::failureOf;
using tiercopy::testing::FileFixture;
using tiercopy::testing::Holder;
using tiercopy::testing::NodeDir;
using tiercopy::testing::readInOtherProcess;
using tiercopy::testing::must;

namespace {

// The narrow-to-wide conversion is left to std::filesystem::path, so the tests can hand the
// fixture's narrow paths to the W functions of the system.
std::wstring wide(const std::string& path) { return std::filesystem::path(path).wstring(); }

// A node with the layout of an installation: PCB\NODE1 below the drive root.
class Drives : public ::testing::Test {
 protected:
  Drives() { dir.mkdir("PCB/NODE1"); }
  // Must stay declared before node: members are initialised in this order, and node's initialiser
  // already calls dir.
  NodeDir dir;
  std::string node = dir.file("PCB/NODE1");
};

TEST_F(Drives, WhenAnyIsMappedOnlyTheMappedLettersExist) {
  // The two roots are nested, and the working directory lies below both. N wins because its root
  // is the longer match, and nothing of the path is left over for its current directory.
  Win32Files files({{'C', dir.path()}, {'N', node}}, node);
  EXPECT_EQ(files.currentDrive(), 'N') << "the deepest root that holds the working directory";
  EXPECT_EQ(files.currentDirectory('N'), "");
  EXPECT_EQ(files.currentDirectory('C'), "") << "another mapped drive stands at its root";
  EXPECT_EQ(files.currentDirectory('D'), std::nullopt);
  const char systemLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(dir.path()[0])));
  EXPECT_EQ(files.currentDirectory(systemLetter), std::nullopt) << "the system's own letters are gone";

  // With C alone, the part of the working directory below the root becomes C's current directory.
  // A relative name is then joined to it and put in upper case, so "users" gives
  // C:\PCB\NODE1\USERS.
  Win32Files onC({{'C', dir.path()}}, node);
  EXPECT_EQ(onC.currentDrive(), 'C');
  EXPECT_EQ(onC.currentDirectory('C'), "PCB\\NODE1");
  EXPECT_EQ(must(normaliseName("users", NameUse::Open, onC)), "C:\\PCB\\NODE1\\USERS");
}

TEST_F(Drives, ARootMayBeWrittenWithEitherSlashAndInAnyCase) {
  std::string backslashed = dir.path();
  for (auto& c : backslashed) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Four spellings of one directory: as the fixture gives it, in upper case with backslashes, the
  // same with a trailing backslash, and by way of a subdirectory and back. The last one matches
  // only if ".." is resolved before the root is compared with the working directory.
  for (const std::string& root : {dir.path(), backslashed, backslashed + "\\", dir.path() + "/PCB/.."}) {
    Win32Files files({{'C', root}}, node);
    EXPECT_EQ(files.currentDrive(), 'C') << root;
    EXPECT_EQ(files.currentDirectory('C'), "PCB\\NODE1") << root;
  }
}

TEST_F(Drives, NamesNeedADriveThatHoldsTheWorkingDirectory) {
  // Here the mapped root lies below the working directory, not above it, so no drive is current. A
  // relative name fails with 68, while a name that brings its own letter and starts at the root
  // needs no current directory and gives 0, no failure.
  Win32Files outside({{'C', node}}, dir.path());
  EXPECT_EQ(outside.currentDrive(), std::nullopt);
  EXPECT_EQ(failureOf([&] { return normaliseName("file", NameUse::Open, outside); }), 68);
  EXPECT_EQ(failureOf([&] { return normaliseName("C:\\file", NameUse::Open, outside); }), 0);

  // Neither entry makes a usable drive, yet a bad mapping does not stop the construction. It shows
  // only when the letter is used, and then as a missing path, not a missing file.
  Win32Files missing({{'C', dir.file("MISSING")}, {'D', ""}}, dir.path());
  EXPECT_EQ(missing.currentDirectory('C'), std::nullopt) << "a root that does not exist";
  EXPECT_EQ(missing.currentDirectory('D'), std::nullopt) << "an empty value";
  EXPECT_EQ(missing.open("C:\\X", tiercopy::platform::Access::Read, tiercopy::platform::Sharing::DenyNone,
                         tiercopy::platform::Disposition::OpenExisting)
                .cause(),
            Cause::PathNotFound);

  // The working directory is below C's root this time, but its name cannot be expressed in DOS
  // form. C therefore has no current directory to report, and a relative name fails with the same
  // 68 as when no drive holds the working directory.
  dir.mkdir("long-directory-name.with.points");
  Win32Files noDosForm({{'C', dir.path()}}, dir.file("long-directory-name.with.points"));
  EXPECT_EQ(noDosForm.currentDirectory('C'), std::nullopt);
  EXPECT_EQ(failureOf([&] { return normaliseName("file", NameUse::Open, noDosForm); }), 68);
}

TEST_F(Drives, WithoutMappingTheLettersAreTheSystemsOwn) {
  Win32Files files({}, node);
  const std::string dos = dir.dosPath() + "\\PCB\\NODE1";
  EXPECT_EQ(files.currentDrive(), dos[0]);
  EXPECT_EQ(files.currentDirectory(dos[0]), dos.substr(3));
  dir.write("PCB/NODE1/PCBOARD.SYS", "sys");
  EXPECT_EQ(must(normaliseName("pcboard.sys", NameUse::Open, files)), dos + "\\PCBOARD.SYS");
  auto opened = files.open(dos + "\\PCBOARD.SYS", tiercopy::platform::Access::Read,
                           tiercopy::platform::Sharing::DenyNone, tiercopy::platform::Disposition::OpenExisting);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value().size, 3u);
  EXPECT_TRUE(files.close(opened.value().handle).ok());
}

// Sets a variable for one test and removes it after.
class ScopedVariable {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; the string literals
  // used below do. The value is converted and handed over at once.
  ScopedVariable(const wchar_t* name, const std::string& value) : name_(name) {
    ::SetEnvironmentVariableW(name, wide(value).c_str());
  }
  // A null value deletes the variable. A value it had before the test is not put back.
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_, nullptr); }
  // A copy would delete the variable when it went out of scope, while the other object still stood
  // for it.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
};

TEST_F(Drives, TheEnvironmentNamesThemInAnyCase) {
  ScopedVariable q(L"TIERCOPY_DRIVE_Q", dir.path());
  ScopedVariable r(L"tiercopy_drive_r", node);
  // One digit and two letters after the prefix: neither names a drive, so both must be left out of
  // the map.
  ScopedVariable digit(L"TIERCOPY_DRIVE_1", dir.path());
  ScopedVariable longer(L"TIERCOPY_DRIVE_QQ", dir.path());
  auto drives = Win32Files::drivesFromEnvironment();
  // The size is checked before the lookups because operator[] would insert an entry for a missing
  // letter.
  EXPECT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives['Q'], dir.path());
  EXPECT_EQ(drives['R'], node);
}

class Names : public FileFixture {};

TEST_F(Names, AnExactNameMatchesInAnyCaseAndOthersByTheirDosForm) {
  dir.write("Template.Txt", "mixed\r\n");
  dir.write("longfilename", "long\r\n");
  must(openForInput(context, "TEMPLATE.TXT", 1));
  EXPECT_EQ(must(readLine(context, 1)), "mixed");
  must(openForInput(context, "longfilename", 2));
  EXPECT_EQ(must(readLine(context, 2)), "long");
  must(closeAll(context));
  auto found = files.findFiles(dir.dosPath(), "*.*");
  ASSERT_TRUE(found.ok());
  // "longfilename" has no dot, so its first eight characters become the name, the next three the
  // extension, and the last "e" is lost. Sorting goes by the host names, where "T" (0x54) comes
  // before "l" (0x6C); sorted by DOS names the two would change places.
  EXPECT_EQ(found.value(), (std::vector<std::string>{"TEMPLATE.TXT", "LONGFILE.NAM"})) << "in code-unit order of the host names";
}

TEST_F(Names, TheSystemsShortNamesAreNeverUsed) {
  dir.write("longname.text", "long\r\n");
  wchar_t shortPath[MAX_PATH];
  const DWORD length = ::GetShortPathNameW(wide(dir.file("longname.text")).c_str(), shortPath, MAX_PATH);
  const std::wstring shortName = std::filesystem::path(std::wstring(shortPath, length)).filename().wstring();
  // The call returns 0 on failure, and the long name itself where no short one exists. In both
  // cases there is no second name to try.
  if (length == 0 || shortName == L"longname.text") GTEST_SKIP() << "this file system gives no short names";
  const std::string dosShortName(shortName.begin(), shortName.end());
  SCOPED_TRACE("the system's short name is " + dosShortName);
  // Handed to the system unchecked, this name would open the file. The 53 shows that names are
  // matched against the program's own DOS forms first, and the delete below must be stopped in the
  // same way.
  EXPECT_EQ(failure([&] { return openForInput(context, dosShortName, 1); }), 53);
  EXPECT_EQ(failure([&] { return deleteFile(context, dosShortName); }), 53);
  EXPECT_TRUE(dir.exists("longname.text"));
  must(openForInput(context, "LONGNAME.TEX", 1));
  EXPECT_EQ(must(readLine(context, 1)), "long") << "the program's own DOS form";
}

TEST_F(Names, NewFilesTakeTheUpperCaseName) {
  must(openForOutput(context, "new.txt", 1));
  must(closeAll(context));
  WIN32_FIND_DATAW entry;
  // The search returns the name as it is stored on disk. Opening the file or asking whether it
  // exists would not do, as both succeed in any case.
  HANDLE find = ::FindFirstFileW(wide(dir.file("new.txt")).c_str(), &entry);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  ::FindClose(find);
  EXPECT_EQ(std::wstring(entry.cFileName), L"NEW.TXT");
}

TEST_F(Names, DeviceNamesAreFilesLikeAnyOther) {
  // A template or security file named CON or NUL must not reach a device.
  must(openForOutput(context, "CON", 1));
  must(writeLine(context, 1, "not the console"));
  must(closeChannel(context, 1));
  must(openForInput(context, "con", 1));
  EXPECT_EQ(must(readLine(context, 1)), "not the console");
  must(closeChannel(context, 1));
  must(deleteFile(context, "CON"));
  // An empty directory after the delete shows that CON was an ordinary directory entry, created
  // and removed like others.
  auto left = files.findFiles(dir.dosPath(), "*");
  ASSERT_TRUE(left.ok());
  EXPECT_TRUE(left.value().empty());
}

TEST_F(Names, HiddenAndSystemFilesAreNotFoundBySearch) {
  dir.write("A1.TXT", "");
  dir.write("A2.TXT", "");
  dir.write("A3.TXT", "");
  ::SetFileAttributesW(wide(dir.file("A2.TXT")).c_str(), FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesW(wide(dir.file("A3.TXT")).c_str(), FILE_ATTRIBUTE_SYSTEM);
  dir.mkdir("A4.TXT");
  auto found = files.findFiles(dir.dosPath(), "A*.TXT");
  ASSERT_TRUE(found.ok());
  // All four names match the pattern, so only the attributes can tell them apart: A2 is hidden, A3
  // is a system file and A4 is a directory.
  EXPECT_EQ(found.value(), (std::vector<std::string>{"A1.TXT"}));
  must(openForInput(context, "A2.TXT", 1));
  EXPECT_TRUE(must(endOfFile(context, 1))) << "a hidden file still opens by its name";
  must(closeAll(context));
}

class ReadOnlyAttribute : public FileFixture {};

TEST_F(ReadOnlyAttribute, RefusesEveryWriteAndTheDeleteWith75) {
  dir.write("RO.TXT", "keep\r\n");
  // Asserted, because without the attribute the calls below would succeed and destroy the content.
  ASSERT_TRUE(::SetFileAttributesW(wide(dir.file("RO.TXT")).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(failure([&] { return openForOutput(context, "RO.TXT", 1); }), 75);
  EXPECT_EQ(failure([&] { return openForAppend(context, "RO.TXT", 1); }), 75);
  EXPECT_EQ(failure([&] { return openRecordFile(context, "RO.TXT", 1, 128); }), 75);
  EXPECT_EQ(failure([&] { return deleteFile(context, "RO.TXT"); }), 75);
  // The pattern matches RO.TXT, so a wildcard delete must report the refusal too, not pass over
  // the file.
  EXPECT_EQ(failure([&] { return deleteFile(context, "R?.*"); }), 75);
  // A refused open must leave its channel free; the attempts above all reuse number 1 and depend
  // on that.
  EXPECT_TRUE(context.channels.openNumbers().empty());
  EXPECT_EQ(dir.read("RO.TXT"), "keep\r\n");
  must(openForInput(context, "RO.TXT", 1));
  EXPECT_EQ(must(readLine(context, 1)), "keep") << "reading is allowed";
  must(closeAll(context));
  ::SetFileAttributesW(wide(dir.file("RO.TXT")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ReadOnlyAttribute, ADirectoryIsNoFile) {
  dir.mkdir("SUBDIR");
  EXPECT_EQ(failure([&] { return openForInput(context, "SUBDIR", 1); }), 75);
  EXPECT_EQ(failure([&] { return openForOutput(context, "SUBDIR", 1); }), 75);
  EXPECT_EQ(failure([&] { return deleteFile(context, "SUBDIR"); }), 53) << "a search for files does not see it";
  EXPECT_TRUE(dir.exists("SUBDIR"));
}

class Sharing : public FileFixture {};

TEST_F(Sharing, AFileThatAnotherProcessHoldsAloneRefusesEveryOpenWith70) {
  dir.write("HELD.TXT", "held\r\n");
  {
    // The inner block limits the holder's life, so that the file is free again when its content is
    // read at the end.
    auto holder = Holder::openAlone(dir.file("HELD.TXT"));
    EXPECT_EQ(failure([&] { return openForInput(context, "HELD.TXT", 1); }), 70);
    EXPECT_EQ(failure([&] { return openForOutput(context, "HELD.TXT", 1); }), 70);
    EXPECT_EQ(failure([&] { return openForAppend(context, "HELD.TXT", 1); }), 70);
    EXPECT_EQ(failure([&] { return openRecordFile(context, "HELD.TXT", 1, 400); }), 70);
    // The same held file gives 75 on a delete, where the opens give 70.
    EXPECT_EQ(failure([&] { return deleteFile(context, "HELD.TXT"); }), 75);
    EXPECT_TRUE(context.channels.openNumbers().empty());
  }
  EXPECT_EQ(dir.read("HELD.TXT"), "held\r\n");
}

TEST_F(Sharing, AnOpenFileCanBeReadAndWrittenByOthersButNotDeletedOrRenamed) {
  must(openForOutput(context, "OPEN.TXT", 1));
  // Of the 600 characters one full block of 512 is written at once; the other 88 wait in the
  // buffer until the channel is closed.
  must(writeText(context, 1, std::string(600, 'o')));
  EXPECT_EQ(readInOtherProcess(dir.file("OPEN.TXT")), std::string(512, 'o')) << "the first block is on disk";
  EXPECT_FALSE(::DeleteFileW(wide(dir.file("OPEN.TXT")).c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // A rename needs delete access to the file just as a delete does, so the open channel blocks
  // both with the same error.
  EXPECT_FALSE(::MoveFileW(wide(dir.file("OPEN.TXT")).c_str(), wide(dir.file("MOVED.TXT")).c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  must(closeAll(context));
  EXPECT_EQ(dir.read("OPEN.TXT"), std::string(600, 'o'));
  EXPECT_TRUE(::DeleteFileW(wide(dir.file("OPEN.TXT")).c_str())) << "closed, it can go";
}

TEST_F(Sharing, OutputCutsTheOldContentOnlyAtTheFirstBlock) {
  dir.write("SEC.TXT", "old content");
  must(openForOutput(context, "sec.txt", 1));
  must(writeText(context, 1, "new"));
  // Three characters do not fill a block, so nothing has reached the disk and other processes
  // still see all 11 old bytes. The close writes the "new" and cuts the file to 3 bytes.
  EXPECT_EQ(readInOtherProcess(dir.file("SEC.TXT")), "old content");
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("SEC.TXT"), "new");
}

TEST(SystemErrors, BecomeTheirDosCauses) {
  struct Case {
    DWORD error;
    Cause cause;
  };
  // Several system errors may share one cause, so the mapping cannot be reversed. Each element
  // names its type, which lets the loop deduce the list.
  for (auto [error, cause] : {
           Case{ERROR_FILE_NOT_FOUND, Cause::FileNotFound},
           Case{ERROR_PATH_NOT_FOUND, Cause::PathNotFound},
           Case{ERROR_INVALID_NAME, Cause::PathNotFound},
           Case{ERROR_BAD_NETPATH, Cause::PathNotFound},
           Case{ERROR_DIRECTORY, Cause::PathNotFound},
           Case{ERROR_ACCESS_DENIED, Cause::AccessDenied},
           Case{ERROR_SHARING_VIOLATION, Cause::SharingViolation},
           // Real Windows refuses a read of locked bytes with this; wine never does.
           Case{ERROR_LOCK_VIOLATION, Cause::LockViolation},
           Case{ERROR_TOO_MANY_OPEN_FILES, Cause::NoHandles},
           Case{ERROR_DISK_FULL, Cause::DiskFull},
           Case{ERROR_HANDLE_DISK_FULL, Cause::DiskFull},
           Case{ERROR_WRITE_PROTECT, Cause::WriteProtected},
           Case{ERROR_NOT_READY, Cause::DriveNotReady},
           Case{ERROR_WRITE_FAULT, Cause::WriteFault},
           Case{ERROR_CRC, Cause::UnknownMedia},
           Case{ERROR_SECTOR_NOT_FOUND, Cause::UnknownMedia},
           Case{ERROR_INVALID_HANDLE, Cause::GeneralFailure},
           Case{ERROR_GEN_FAILURE, Cause::GeneralFailure},
       }) {
    // A mismatch does not end the loop, and the printed error number tells which row failed.
    EXPECT_EQ(causeOfSystemError(error), cause) << error;
  }
}

}  // namespace
