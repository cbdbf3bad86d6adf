// The hidden siblings replacements write their data to where a file system
// has no unnamed files, and what a program that died while writing one left
// behind. Internal to platform/dos.
//
// A sibling is named ".<target>~XXXXXXXX.<program>-partial" (the target's name
// cut to 200 bytes, eight letters or digits), hidden and within a host
// name's 255 bytes. Its writer holds an open file description lock on it
// (fcntl F_OFD_SETLK) from the moment it exists until it is renamed or
// removed; the lock goes with the writer's process, however that ends, so a
// sibling whose lock can be taken has lost its writer for good.
#pragma once

#include <string>
#include <string_view>

namespace dos::detail {

// Whether a host name has the shape of a replacement's sibling. By the name
// alone, no look at the file.
bool IsReplacementSiblingName(std::string_view hostName);

// A new sibling's host name for a target's host name: random letters, so
// that it only has to be unique in its folder.
std::string NewReplacementSiblingName(std::string_view targetName);

// Takes the writer's lock on a file open for writing, waiting for a cleanup
// that holds it for a moment. Where the file system has no locks nothing is
// held, and the sibling stays after a crash, as it always did.
void HoldWriterLock(int fd);

// Takes the writer's lock on a sibling just made (fd open for writing) and
// checks that the name is still the file's: a cleanup may have taken the
// file for a dead writer's before the lock was there. False when the
// caller must try another name.
bool LockNewSibling(int fd, const std::string& hostPath);

// Removes the siblings of a host folder whose writers are gone: those whose
// lock can be taken. A sibling being written, by this process or another
// of this machine, stays. Reads the folder once; nothing else when it has
// no siblings. Never reports: a sibling that cannot be removed stays.
void RemoveAbandonedSiblings(const std::string& hostDir);

}  // namespace dos::detail
