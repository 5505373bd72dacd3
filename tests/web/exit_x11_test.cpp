// A pane loading on a real X server while the process is told to end: by SIGTERM (the message
// loop ends cleanly) and by the X server going away (the process ends at once). Either way the
// fetch program ends with it.
#include "exit_run.h"
#include "loopback_server.h"
#include "xserver.h"

#include <csignal>

namespace {

TEST(WebPaneOnX11, FetchProgramEndsWithTheProcessOnSigtermAndOnALostDisplay) {
    webtest::LoopbackServer server;
    webtest::Route silent;
    silent.silent = true;
    server.Add("/silent", silent);
    const std::string url = server.Url("/silent"), pidFile = webtest::PidFile("x11");
    setenv("TINTORA_BACKEND", "x11", 1);
    for (bool sigterm : {true, false}) {
        SCOPED_TRACE(sigterm ? "SIGTERM" : "X server killed");
        xtest::XServer x;
        std::string error;
        ASSERT_TRUE(x.Start(false, error)) << error;
        webtest::ExitRun run = webtest::RunExitHelper(WEB_EXIT_HELPER, {url, pidFile, "loop", "x11"}, pidFile,
                                                      [&](pid_t helper) {
                                                          if (sigterm)
                                                              kill(helper, SIGTERM);
                                                          else
                                                              x.KillServer();
                                                      });
        EXPECT_TRUE(run.ended);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == (sigterm ? 0 : 1)) << run.status;
        ASSERT_GT(run.fetcher, 0);
        EXPECT_TRUE(webtest::EndsSoon(run.fetcher));
    }
}

}  // namespace
