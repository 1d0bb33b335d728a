#include <gtest/gtest.h>
#include <wx/log.h>

namespace
{

// The library's messages go to the standard error stream on every system.
// Without a window to show them in, Windows would put each in a message box
// that waits for a click.
class StderrLog : public ::testing::Environment
{
public:
    void SetUp() override { delete wxLog::SetActiveTarget(new wxLogStderr); }
    void TearDown() override { delete wxLog::SetActiveTarget(nullptr); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new StderrLog);

} // namespace
