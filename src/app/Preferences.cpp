#include "Preferences.h"

#include "common/AtomicFile.h"
#include "common/NativeFile.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

constexpr int END_OF_TEXT = 0x1A; // Ctrl-Z ends a text file as its end does

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void AppendLine(std::string& out, const std::string& value)
{
    out += value;
    out += "\r\n"; // the same bytes on every platform
}

// The lines of pref.set, read through a buffer.
class LineReader
{
public:
    explicit LineReader(NativeFile& file) : m_file(file) {}

    std::string ReadLine()
    {
        std::string line;
        while (!m_end)
        {
            const int c = NextByte();
            if (c == EOF || c == END_OF_TEXT)
            {
                m_end = true;
                break;
            }
            if (c == '\n')
            {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                break;
            }
            line.push_back(static_cast<char>(c));
        }
        // The value is a C string: a NUL ends it, the rest of the line is dropped.
        line.resize(std::strlen(line.c_str()));
        return line;
    }

    int ReadNumberLine() { return ParsePrefNumber(ReadLine()); }

private:
    int NextByte()
    {
        if (m_next == m_filled)
        {
            const long long got = m_file.ReadSome(m_buffer, sizeof m_buffer);
            if (got <= 0)
                return EOF;
            m_next = 0;
            m_filled = static_cast<std::size_t>(got);
        }
        return static_cast<unsigned char>(m_buffer[m_next++]);
    }

    NativeFile& m_file;
    char m_buffer[4096];
    std::size_t m_next = 0, m_filled = 0;
    bool m_end = false;
};

} // namespace

int ParsePrefNumber(const std::string& line)
{
    std::string::size_type i = 0;
    while (i < line.size() && IsCSpace(line[i]))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    {
        value = value * 10 + (line[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break; // already past either limit
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

Preferences::Preferences(const std::filesystem::path& path) : m_path(path)
{
    Load();
}

bool Preferences::Load()
{
    // Read as bytes, so that line ends are read the same way everywhere.
    NativeFile file;
    if (!file.OpenRegularForReading(m_path))
        return false;
    LineReader lines(file);
    m_valueA = lines.ReadNumberLine();
    m_valueB = lines.ReadNumberLine();
    m_valueC = lines.ReadNumberLine();
    m_server = lines.ReadLine();
    m_port = lines.ReadNumberLine();
    m_logonType = lines.ReadNumberLine();
    m_user = lines.ReadLine();
    m_password = lines.ReadLine();
    return true;
}

bool Preferences::Save()
{
    std::string text;
    for (int number : {m_valueA, m_valueB, m_valueC})
        AppendLine(text, std::to_string(number));
    AppendLine(text, m_server);
    AppendLine(text, std::to_string(m_port));
    AppendLine(text, std::to_string(m_logonType));
    AppendLine(text, m_user);
    AppendLine(text, m_password);

    // The file may hold the proxy password, so only its owner may read it.
    AtomicFile file(m_path, 0600);
    return file.Open() && file.Write(text.data(), text.size()) && file.Commit();
}

void Preferences::StoreString(std::string& field, const char* text)
{
    if (!text)
        return;
    // A line feed would end the value early and shift every later line; a
    // Ctrl-Z would end the whole file there.
    field.assign(text, std::strcspn(text, "\n\x1A"));
    Save();
}

void Preferences::SetValueA(int value)
{
    m_valueA = value;
    Save();
}

void Preferences::SetValueB(bool value)
{
    m_valueB = value ? 1 : 0;
    Save();
}

void Preferences::SetServer(const char* server)
{
    StoreString(m_server, server);
}

void Preferences::SetPort(int port)
{
    m_port = port;
    Save();
}

void Preferences::SetLogonType(int logonType)
{
    m_logonType = logonType;
    Save();
}

void Preferences::SetUser(const char* user)
{
    StoreString(m_user, user);
}

void Preferences::SetPassword(const char* password)
{
    StoreString(m_password, password);
}
