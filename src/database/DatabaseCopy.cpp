/*
 * Copies a database file over its target through AtomicFile and logs any failure with both paths
 * and the system's reason; the source is opened first, so a missing source fails before the target
 * is touched.
 */
#include "DatabaseCopy.h"

#include "common/AtomicFile.h"
#include "common/SystemText.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace fs = std::filesystem;

namespace
{

bool Copy(const fs::path& source, const fs::path& target, SystemError& error)
{
    NativeFile in;
    if (!in.OpenRegularForReading(source))
    {
        error = LastSystemError();
        return false;
    }
    // The installed file is what would be installed: rewriting it in place
    // would empty the source before it is read.
    std::error_code ignored;
    // When the target is missing, this check just fails and the copy proceeds.
    if (fs::equivalent(source, target, ignored))
        return true;

    NativeFile::ReleaseCachedPages(FinalTarget(target), in);
    AtomicFile out(target, 0666, AtomicFile::Backup::InTempFolder);
    if (out.Open() && out.CopyFrom(in) && out.Commit())
        return true;
    // Whichever of open, copy or commit failed, AtomicFile holds its error.
    error = out.Error();
    return false;
}

} // namespace

bool CopyDatabaseFile(const fs::path& source, const fs::path& target)
{
    SystemError error = 0;
    if (Copy(source, target, error))
        return true;
    wxLogError(_("Failed to copy the file '%s' to '%s' (error %lu: %s)"), TextFromPath(source), TextFromPath(target),
               error, wxSysErrorMsgStr(error));
    return false;
}
