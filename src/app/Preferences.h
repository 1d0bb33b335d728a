#pragma once

#include <filesystem>
#include <string>

// <windows.h>, which the library's headers bring in on Windows, makes
// SetPort a macro for a printer function. Included after it, this header
// takes the name back; files that call SetPort include the library's
// headers first.
#ifdef SetPort
#undef SetPort
#endif

// How the updater logs on to the proxy.
enum
{
    LOGON_ANONYMOUS = 0,
    LOGON_ASK_PASSWORD = 1,
    LOGON_STORE_PASSWORD = 2
};

constexpr int DEFAULT_PROXY_PORT = 8080;

// The launcher's settings, mirrored in the eight-line text file pref.set.
// The file is read once, by the constructor; every setter rewrites it whole.
// Anything but a regular file at its place (a pipe, a device, a folder)
// counts as no file.
// Strings are held as the bytes they were given; getters hand out the
// record's own pointer, valid until that value is replaced.
class Preferences
{
public:
    explicit Preferences(const std::filesystem::path& path);

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool Load();
    // Writes all eight lines. The file is replaced whole or left as it was;
    // false when it could not be replaced. Nobody is told: callers keep the
    // value in memory either way.
    bool Save();

    void SetValueA(int value);
    int GetValueA() const { return m_valueA; }
    void SetValueB(bool value);
    bool IsValueB() const { return m_valueB == 1; }
    bool IsValueC78() const { return m_valueC == 78; }

    void SetServer(const char* server);
    const char* GetServer() const { return m_server.c_str(); }
    void SetPort(int port);
    int GetPort() const { return m_port; }
    void SetLogonType(int logonType);
    int GetLogonType() const { return m_logonType; }
    void SetUser(const char* user);
    const char* GetUser() const { return m_user.c_str(); }
    void SetPassword(const char* password);
    const char* GetPassword() const { return m_password.c_str(); }

private:
    void StoreString(std::string& field, const char* text);

    std::filesystem::path m_path;
    int m_valueA = 1;
    int m_valueB = 1;
    int m_valueC = 0;
    std::string m_server;
    int m_port = DEFAULT_PROXY_PORT;
    int m_logonType = LOGON_ANONYMOUS;
    std::string m_user;
    std::string m_password;
};

// The number a pref.set line stands for: leading white space, an optional
// sign and the digits up to the first other character, as C's atoi reads
// them; 0 when there are none, and the nearest limit outside 32 bits.
int ParsePrefNumber(const std::string& line);
