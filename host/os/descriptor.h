#pragma once
// Reads, writes and waits on the system's file descriptors, the one handle the program keeps for a
// file, a pipe or a terminal.
// Each call is one call of the system's: a failure gives -1 with the reason in errno, and a call
// cut short by a signal is for the caller to repeat, since only the caller knows whether it should.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace veldrim::os {

// What a descriptor or a path names, by its type.
enum class FileKind { Missing, Regular, Folder, Fifo, NullDevice, Device, Other };

// The kind of the open file `fd`; Missing when it is not open.
FileKind KindOf(int fd);
// The kind of the file at `path`, its links followed; Missing (with errno) when it cannot be had.
FileKind KindAt(const char* path);

// Writes up to `size` bytes once; gives the count written.
long WriteSome(int fd, const void* bytes, std::size_t size);
// Reads up to `size` bytes once; gives the count read, 0 at the end.
long ReadSome(int fd, void* bytes, std::size_t size);
// Reads up to `size` bytes at `offset`, leaving the file's position as it was.
long ReadAt(int fd, void* bytes, std::size_t size, std::int64_t offset);
// Moves the file's position as std::fseek would (SEEK_SET, SEEK_CUR, SEEK_END); gives the new one.
std::int64_t Seek(int fd, std::int64_t offset, int whence);
// The size of the open file in bytes.
std::int64_t SizeOf(int fd);
// Whether the descriptor is open both for reading and for writing.
bool IsReadWrite(int fd);
// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

// Closes `fd`; gives 0, or -1 with errno when the last of a file's writes failed there.
int Close(int fd);
// Closes `fd` if it is open, and sets it to -1 to mark it closed.
void CloseFd(int& fd);

// Opens a stream of the C library on `fd`, which it then owns, with std::fopen's `mode`.
std::FILE* OpenStream(int fd, const char* mode);
// The descriptor that a stream writes through.
int DescriptorOf(std::FILE* stream);

// Waits until one of `fds` has something to read, is at its end or failed, or `timeout` passes
// (a negative one: no limit). Only the first four descriptors are waited on, and one of -1 is
// passed over. Sets each `ready` of those and gives their count: 0 when the time ran out.
int WaitForInput(std::span<const int> fds, std::span<bool> ready, std::chrono::nanoseconds timeout);

}  // namespace veldrim::os
