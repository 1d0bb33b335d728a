#include "NativeFile.h"

#include <vector>

bool NativeFile::ReadExactly(void* buffer, std::size_t size)
{
    char* bytes = static_cast<char*>(buffer);
    while (size > 0)
    {
        const long long got = ReadSome(bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool NativeFile::CopyFrom(NativeFile& source)
{
    // Only what the source holds now: asking for more past its end would
    // meet a file-size limit that equals its size.
    std::uint64_t remaining = 0;
    if (!source.Size(remaining))
        return false;
    switch (CopyInKernel(source, remaining))
    {
    case CopyResult::Done: return true;
    case CopyResult::Failed: return false;
    case CopyResult::Refused: break;
    }
    std::vector<char> buffer(1 << 20);
    while (remaining > 0)
    {
        const std::size_t chunk = remaining < buffer.size() ? static_cast<std::size_t>(remaining) : buffer.size();
        const long long got = source.ReadSome(buffer.data(), chunk);
        if (got < 0)
            return false;
        if (got == 0)
            break; // the source got shorter: what it holds is copied
        if (!WriteAll(buffer.data(), static_cast<std::size_t>(got)))
            return false;
        remaining -= static_cast<std::uint64_t>(got);
    }
    return true;
}
