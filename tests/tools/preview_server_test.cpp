// vesparo-render --serve over plain HTTP on 127.0.0.1: the page's endpoints answer, frames are the
// bytes --at writes, edits from the page replace the title file whole, and everything else is
// refused. The server is its own process, stopped by signal as a user stops it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/missing_tool.h"
#include "tests/support/preview_fixture.h"

namespace {

using vesparo::test_support::FrameAt;
using vesparo::test_support::PreviewTitle;
using vesparo::test_support::ReadText;
using vesparo::test_support::RunRenderCommand;
using vesparo::test_support::TempFolder;
using vesparo::test_support::WriteText;

class PreviewServer : public vesparo::test_support::PreviewFixture {
 protected:
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", m_server.Port());
    // A bound for a server that hangs, well above a frame drawn under the sanitizers on a busy machine.
    client.set_read_timeout(120, 0);
    // As the page's requests carry it once it traded the printed token.
    client.set_default_headers({{"Cookie", m_server.Cookie()}});
    return client;
  }
  // A client without the cookie, as any other program on the machine is.
  httplib::Client Stranger() const {
    httplib::Client client("127.0.0.1", m_server.Port());
    client.set_read_timeout(120, 0);
    return client;
  }
  nlohmann::json State() {
    const auto reply = Client().Get("/state");
    EXPECT_TRUE(reply && reply->status == 200);
    return reply ? nlohmann::json::parse(reply->body) : nlohmann::json();
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TempFolder m_outputs;
};

TEST_F(PreviewServer, ListensOnLoopbackOnly) {
  EXPECT_EQ(m_server.ListeningAddresses(), std::vector<std::string>{"127.0.0.1:" + std::to_string(m_server.Port())});
}

struct Refusal {
  const char* name;
  const char* method;
  std::string target;
  httplib::Headers headers;
  int status;
};

// Reading the frames or the title file, or saving over it, needs the token the server printed:
// any other program of the machine reaches 127.0.0.1 as well.
TEST_F(PreviewServer, AnswersOnlyTheHolderOfThePrintedToken) {
  EXPECT_GE(m_server.Token().size() * 4, 128u);  // hex digits
  const std::string before = ReadText(m_title);
  const std::string wrong(m_server.Token().size(), '0');
  const std::string otherPort = "vesparo_preview_" + std::to_string(m_server.Port() + 1) + "=" + m_server.Token();
  const Refusal strangers[] = {
      {"the page", "GET", "/", {}, 403},
      {"the state", "GET", "/state", {}, 403},
      {"a frame", "GET", "/frame?index=0", {}, 403},
      {"an edit with no Origin and no cookie", "POST", "/edit?base=1", {}, 403},
      {"a wrong token", "GET", "/?token=" + wrong, {}, 403},
      {"a token cut short", "GET", "/?token=" + m_server.Token().substr(1), {}, 403},
      {"the token on the state", "GET", "/state?token=" + m_server.Token(), {}, 403},
      {"a wrong cookie",
       "GET",
       "/state",
       {{"Cookie", "vesparo_preview_" + std::to_string(m_server.Port()) + "=" + wrong}},
       403},
      {"the cookie of another port", "GET", "/state", {{"Cookie", otherPort}}, 403},
  };
  for (const Refusal& r : strangers) {
    httplib::Request request;
    request.method = r.method;
    request.path = r.target;
    request.headers = r.headers;
    request.body = PreviewTitle("Intruder", "#000000");
    request.set_header("Content-Type", "application/json");
    const auto reply = Stranger().send(request);
    ASSERT_TRUE(reply) << r.name;
    EXPECT_EQ(reply->status, r.status) << r.name;
    EXPECT_EQ(reply->body.find("\"lines\""), std::string::npos) << r.name << ": the title file's text came back";
    EXPECT_FALSE(reply->has_header("Set-Cookie")) << r.name;
  }
  EXPECT_EQ(ReadText(m_title), before);

  // The printed address trades the token for a cookie no script reads and no other site sends,
  // and sends the browser on to the address without it.
  const auto traded = Stranger().Get("/?token=" + m_server.Token());
  ASSERT_TRUE(traded);
  EXPECT_EQ(traded->status, 303);
  EXPECT_EQ(traded->get_header_value("Location"), "/");
  const std::string cookie = traded->get_header_value("Set-Cookie");
  EXPECT_EQ(cookie.rfind(m_server.Cookie() + ";", 0), 0u) << cookie;
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  const auto page = Client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);

  // Each start makes a secret of its own.
  vesparo::test_support::PreviewServerProcess other;
  std::string error;
  ASSERT_TRUE(other.Start(m_title, &error)) << error;
  EXPECT_NE(other.Token(), m_server.Token());
  EXPECT_EQ(other.StopWith(SIGINT), 0);
}

// Another account of the machine, which does not see what the server printed, is refused.
TEST_F(PreviewServer, AnotherUserOfTheMachineIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run curl as the user nobody: skipped";
  for (const char* program : {"runuser", "curl"}) {
    const std::string which = std::string("command -v ") + program + " > /dev/null 2>&1";
    if (std::system(which.c_str()) != 0)
      return vesparo::test_support::SkipOrFailForMissingTool(program,
                                                             program == std::string("curl") ? "curl" : "util-linux");
  }
  const std::string before = ReadText(m_title);
  const std::string origin = m_server.Origin();
  const std::pair<const char*, std::string> asks[] = {
      {"the page", "'" + origin + "/'"},
      {"the state", "'" + origin + "/state'"},
      {"a frame", "'" + origin + "/frame?index=0'"},
      {"an edit", "-X POST -H 'Content-Type: application/json' --data-binary '{}' '" + origin + "/edit?base=1'"},
  };
  for (const auto& [name, arguments] : asks) {
    const std::string command = "runuser -u nobody -- curl -s -o /dev/null -w '%{http_code}' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char printed[64] = {};
    const std::size_t got = fread(printed, 1, sizeof printed - 1, pipe);
    pclose(pipe);
    EXPECT_EQ(std::string(printed, got), "403") << name;
  }
  EXPECT_EQ(ReadText(m_title), before);
}

TEST_F(PreviewServer, AnswersThePageTheStateAndFrames) {
  const auto page = Client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("id=\"scrubber\""), std::string::npos);
  // Scripts and styles are the page's own; it reaches nothing but this server.
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
  EXPECT_EQ(page->get_header_value_count("Content-Security-Policy"), 1u);

  const nlohmann::json state = State();
  EXPECT_EQ(state["text"], ReadText(m_title));
  EXPECT_EQ(state["fault"], "");
  EXPECT_EQ(state["editable"], true);
  EXPECT_EQ(state["title"]["width"], 480);
  EXPECT_EQ(state["title"]["height"], 270);
  EXPECT_EQ(state["title"]["frameRate"], 10.0);
  EXPECT_EQ(state["title"]["frameCount"], 20);
  EXPECT_EQ(state["title"]["effects"], nlohmann::json::parse(R"([{"name": "fade", "firstFrame": 0, "frameCount": 10},
                                      {"name": "slide-in-left", "firstFrame": 10, "frameCount": 10}])"));
}

// A page's poll of an unchanged state is answered with nothing made or sent again: 304 to the tag
// of the state it has, the state again once the file changed.
TEST_F(PreviewServer, AnUnchangedStateIsNotSentAgain) {
  const auto first = Client().Get("/state");
  ASSERT_TRUE(first);
  const std::string tag = first->get_header_value("ETag");
  ASSERT_FALSE(tag.empty());
  for (int i = 0; i < 3; ++i) {
    const auto again = Client().Get("/state", {{"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_EQ(again->body, "");
  }
  WriteText(m_title, PreviewTitle("Changed", "#402020"));
  const auto changed = Client().Get("/state", {{"If-None-Match", tag}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_NE(changed->get_header_value("ETag"), tag);
  EXPECT_EQ(nlohmann::json::parse(changed->body)["text"], ReadText(m_title));
}

TEST_F(PreviewServer, FramesAreTheBytesAtWrites) {
  // A time past the end shows the last frame (1.9 s), which --at refuses to go beyond.
  for (const auto& [seconds, atSeconds] : {std::pair{0.0, 0.0}, {0.55, 0.55}, {1.3, 1.3}, {5.0, 1.9}}) {
    const auto byTime = Client().Get("/frame?t=" + std::to_string(seconds));
    ASSERT_TRUE(byTime);
    EXPECT_EQ(byTime->status, 200);
    EXPECT_EQ(byTime->get_header_value("Content-Type"), "image/png");
    EXPECT_TRUE(byTime->body == FrameAt(m_title, atSeconds, m_outputs.Path())) << seconds << " s";
  }
  // By index, as the page asks: frame 13 is 1.3 s at 10 frames a second.
  const auto byIndex = Client().Get("/frame?index=13");
  ASSERT_TRUE(byIndex);
  EXPECT_EQ(byIndex->get_header_value("X-Vesparo-Frame"), "13");
  EXPECT_TRUE(byIndex->body == FrameAt(m_title, 1.3, m_outputs.Path()));
}

TEST_F(PreviewServer, RefusesWhatItDoesNotKnow) {
  const std::string own = "127.0.0.1:" + std::to_string(m_server.Port());
  // Edits from the version shown, which would be saved if they were taken.
  const std::string edit = "/edit?base=" + std::to_string(State()["version"].get<std::uint64_t>());
  const std::string form = "multipart/form-data; boundary=b";
  const Refusal refusals[] = {
      {"an edit as a multipart form", "POST", edit, {{"Content-Type", form}}, 415},
      {"an edit as a plain form", "POST", edit, {{"Content-Type", "application/x-www-form-urlencoded"}}, 415},
      {"an edit as text", "POST", edit, {{"Content-Type", "text/plain"}}, 415},
      {"an edit of no type", "POST", edit, {{"Content-Type", ""}}, 415},
      {"an edit in another charset", "POST", edit, {{"Content-Type", "application/json; charset=latin1"}}, 415},
      {"a frame for another port's page", "GET", "/frame?index=0", {{"Sec-Fetch-Site", "same-site"}}, 403},
      {"the page in another site's frame", "GET", "/", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"the title file by name", "GET", "/title.json", {}, 404},
      {"a path out of the folder", "GET", "/../../etc/passwd", {}, 404},
      {"an encoded path", "GET", "/%2e%2e/title.json", {}, 404},
      {"a favicon", "GET", "/favicon.ico", {}, 404},
      {"the page with a query", "GET", "/?file=/etc/passwd", {}, 404},
      {"a file named in the query", "GET", "/state?file=/etc/passwd", {}, 400},
      {"a frame with a path", "GET", "/frame?index=1&path=/etc/passwd", {}, 400},
      {"a frame without a time", "GET", "/frame", {}, 400},
      {"a frame by index and time", "GET", "/frame?index=1&t=1", {}, 400},
      {"a frame past the end", "GET", "/frame?index=20", {}, 400},
      {"a negative frame", "GET", "/frame?index=-1", {}, 400},
      {"a frame index with junk", "GET", "/frame?index=1x", {}, 400},
      {"a time that is not a number", "GET", "/frame?t=nan", {}, 400},
      {"an infinite time", "GET", "/frame?t=1e999", {}, 400},
      {"an edit by GET", "GET", "/edit?base=1", {}, 404},
      {"a state by POST", "POST", "/state", {}, 404},
      {"a delete", "DELETE", "/state", {}, 404},
      {"a put", "PUT", "/edit", {}, 404},
      {"a preflight", "OPTIONS", "/edit", {}, 404},
      {"another host name", "GET", "/state", {{"Host", "example.com"}}, 403},
      {"a name that resolves here",
       "GET",
       "/state",
       {{"Host", "rebound.example:" + std::to_string(m_server.Port())}},
       403},
      {"an edit from another site", "POST", "/edit?base=1", {{"Origin", "http://example.com"}}, 403},
      {"an edit from a file", "POST", "/edit?base=1", {{"Origin", "null"}}, 403},
      {"an edit without a base", "POST", "/edit", {{"Origin", "http://" + own}}, 400},
  };
  const std::string before = ReadText(m_title);
  for (const Refusal& r : refusals) {
    httplib::Request request;
    request.method = r.method;
    request.path = r.target;
    request.headers = r.headers;
    const bool multipart = request.get_header_value("Content-Type") == form;
    request.body = multipart ? "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n{}\r\n--b--\r\n" : "{}";
    if (!request.has_header("Content-Type")) request.set_header("Content-Type", "application/json");
    const auto reply = Client().send(request);
    ASSERT_TRUE(reply) << r.name;
    EXPECT_EQ(reply->status, r.status) << r.name;
    EXPECT_EQ(reply->body.find("\"lines\""), std::string::npos) << r.name << ": the title file's text came back";
    // No answer may be framed by another page.
    EXPECT_EQ(reply->get_header_value("X-Frame-Options"), "DENY") << r.name;
    EXPECT_EQ(reply->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'") << r.name;
  }
  EXPECT_EQ(ReadText(m_title), before);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"title.json"});
}

TEST_F(PreviewServer, AnEditReplacesTheTitleFileWholeUnlessItChangedMeanwhile) {
  const std::uint64_t version = State()["version"];
  const std::string edited = PreviewTitle("Edited", "#402020");
  auto reply = Client().Post("/edit?base=" + std::to_string(version), edited, "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(ReadText(m_title), edited);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"title.json"});  // no temporary file left
  const nlohmann::json state = nlohmann::json::parse(reply->body);
  EXPECT_GT(state["version"], version);
  EXPECT_TRUE(Client().Get("/frame?t=0.5")->body == FrameAt(m_title, 0.5, m_outputs.Path()));

  // An edit made from the old version does not overwrite the newer file.
  reply = Client().Post("/edit?base=" + std::to_string(version), PreviewTitle("Stale", "#000000"), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 409);
  EXPECT_EQ(ReadText(m_title), edited);
  EXPECT_EQ(nlohmann::json::parse(reply->body)["text"], edited);
}

TEST_F(PreviewServer, ABrokenFileShowsTheCommandLinesMessageAndKeepsTheLastGoodFrame) {
  const std::string good = Client().Get("/frame?t=0.5")->body;
  WriteText(m_title, R"({"text": {"lines": ["a"]}, "effect": {"duration": "long"}})");
  const nlohmann::json state = State();
  const std::string fault = state["fault"];
  EXPECT_NE(fault.find("/effect/duration: expected a number"), std::string::npos) << fault;
  ::testing::internal::CaptureStderr();
  RunRenderCommand({m_title.string(), "-o", (m_outputs.Path() / "x.png").string(), "-q"});
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find(fault), std::string::npos) << printed;
  EXPECT_EQ(state["title"]["frameCount"], 20);  // the last good title stays
  EXPECT_TRUE(Client().Get("/frame?t=0.5")->body == good);

  // Bytes that are not UTF-8 still make a state the page can read; it must not edit them, since a
  // save from the page would change bytes it could not show.
  WriteText(m_title, "{\"text\": {\"lines\": [\"\xC3\"]}}");
  const nlohmann::json notUtf8 = State();
  EXPECT_NE(notUtf8["fault"].get<std::string>().find("not valid JSON"), std::string::npos) << notUtf8["fault"];
  EXPECT_EQ(notUtf8["editable"], false);

  // A file that goes away is reported as the command line reports it; its return is taken.
  std::filesystem::remove(m_title);
  EXPECT_EQ(State()["fault"], m_title.string() + ": cannot be read: No such file or directory");
  WriteText(m_title, PreviewTitle("Back", "#204020"));
  EXPECT_EQ(State()["fault"], "");
  EXPECT_TRUE(Client().Get("/frame?t=0.5")->body == FrameAt(m_title, 0.5, m_outputs.Path()));
}

TEST_F(PreviewServer, StopsCleanlyOnSigintAndSigterm) {
  ASSERT_TRUE(Client().Get("/frame?t=0.5"));
  EXPECT_EQ(m_server.StopWith(SIGINT), 0);
  EXPECT_FALSE(Client().Get("/state"));  // nothing listens any more

  vesparo::test_support::PreviewServerProcess other;
  std::string error;
  ASSERT_TRUE(other.Start(m_title, &error)) << error;
  EXPECT_EQ(other.StopWith(SIGTERM), 0);
}

// A second server on a port that is in use does not listen beside the first (taking some of its
// requests and saving the first page's edits into its own file): it exits, saying why.
TEST_F(PreviewServer, ABusyPortIsRefused) {
  const std::filesystem::path otherTitle = m_folder.Path() / "other.json";
  WriteText(otherTitle, PreviewTitle("Other", "#000000"));
  vesparo::test_support::PreviewServerProcess second;
  std::string printed;
  EXPECT_FALSE(second.Start(otherTitle, &printed, m_server.Port())) << "a second server listens on the same port";
  EXPECT_EQ(second.ExitStatus(), vesparo::render::kExitFailure);
  EXPECT_NE(printed.find("cannot listen on 127.0.0.1:" + std::to_string(m_server.Port()) +
                         " (is it in use? choose another with --port)"),
            std::string::npos)
      << printed;
  // The first one still answers every request.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(State()["text"], ReadText(m_title));
}

// Edits from the page raced against saves made elsewhere, many times: the page's save replaces only
// a text it has seen (in a state or a refusal), never one saved meanwhile.
TEST_F(PreviewServer, EditsRacedAgainstOtherSavesNeverLoseOne) {
  constexpr int kOtherSaves = 400;
  std::mutex lock;
  std::set<std::string> seen;  // every text the page was shown, recorded before it edits over it
  std::atomic<bool> done{false};
  int lost = 0, overwritten = 0;
  std::thread elsewhere([&] {
    for (int i = 0; i < kOtherSaves; ++i) {
      // Saved whole, as an editor saves: under another name, renamed over the file.
      const std::string text = PreviewTitle("Elsewhere " + std::to_string(i), "#402020");
      const std::filesystem::path temporary = m_folder.Path() / "elsewhere.tmp";
      WriteText(temporary, text);
      std::filesystem::rename(temporary, m_title);
      // Until the page's save replaces it for good (or a while): a save of the page's that finds a
      // text it has not seen puts that text back at once, so a moment of the page's text is not yet
      // a loss; replaced and still replaced 20 ms later is.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      bool replaced = false;
      while (!replaced && std::chrono::steady_clock::now() < until) {
        if (ReadText(m_title) == text) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        replaced = ReadText(m_title) != text;
      }
      if (!replaced) continue;
      const std::lock_guard<std::mutex> hold(lock);
      ++overwritten;
      if (seen.count(text) == 0) ++lost;
    }
    done = true;
  });
  httplib::Client page = Client();
  for (int i = 0; !done; ++i) {
    const auto state = page.Get("/state");
    ASSERT_TRUE(state && state->status == 200);
    const nlohmann::json shown = nlohmann::json::parse(state->body);
    {
      const std::lock_guard<std::mutex> hold(lock);
      seen.insert(shown["text"].get<std::string>());
    }
    const auto reply = page.Post("/edit?base=" + std::to_string(shown["version"].get<std::uint64_t>()),
                                 PreviewTitle("Page " + std::to_string(i), "#202040"), "application/json");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->status == 200 || reply->status == 409) << reply->status;
  }
  elsewhere.join();
  EXPECT_EQ(lost, 0) << "of " << overwritten << " saves made elsewhere and replaced by the page's";
  EXPECT_GT(overwritten, 0);
}

// A save from the page gives the title file its new text and nothing else: its mode, its owner and
// its hard links stay.
TEST_F(PreviewServer, SavingKeepsTheFilesModeOwnerAndLinks) {
  struct Case {
    const char* name;
    mode_t mode;
    bool otherOwner;  // the file belongs to the user nobody (only root can make it so)
    bool hardLink;
  };
  const Case cases[] = {
      {"a private file", 0600, false, false},
      {"a file of another owner", 0640, true, false},
      {"a file of two links", 0644, false, true},
  };
  const std::filesystem::path link = m_folder.Path() / "linked.json";
  for (const Case& c : cases) {
    if (c.otherOwner && geteuid() != 0) continue;
    std::filesystem::remove(link);
    ASSERT_EQ(chmod(m_title.c_str(), c.mode), 0) << c.name;
    if (c.otherOwner) {
      ASSERT_EQ(chown(m_title.c_str(), 65534, 65534), 0) << c.name;
    }
    if (c.hardLink) {
      ASSERT_EQ(::link(m_title.c_str(), link.c_str()), 0) << c.name;
    }
    struct stat before {};
    ASSERT_EQ(stat(m_title.c_str(), &before), 0);
    const std::string edited = PreviewTitle(c.name, "#402020");
    const auto reply = Client().Post("/edit?base=" + std::to_string(State()["version"].get<std::uint64_t>()), edited,
                                     "application/json");
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->status, 200) << c.name << ": " << reply->body;
    struct stat after {};
    ASSERT_EQ(stat(m_title.c_str(), &after), 0);
    EXPECT_EQ(ReadText(m_title), edited) << c.name;
    EXPECT_EQ(after.st_mode & 07777, c.mode) << c.name;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
    EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
    if (c.hardLink) {
      EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
      EXPECT_EQ(after.st_nlink, 2u) << c.name;
      EXPECT_EQ(ReadText(link), edited) << c.name;
    }
  }
  std::filesystem::remove(link);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"title.json"});  // no temporary file left
}

// What stands at the title file's path instead of a file is named, and never holds a request.
TEST_F(PreviewServer, WhatIsNotAFileIsNamedForWhatItIs) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(m_title); }, "it is a folder, not a file"},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(m_title.c_str(), 0600), 0); }, "it is a FIFO (named pipe), not a file"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(m_title);
    c.make();
    httplib::Client client = Client();
    client.set_read_timeout(20, 0);  // a FIFO opened for reading would wait for a writer for ever
    const auto reply = client.Get("/state");
    ASSERT_TRUE(reply) << c.name << ": no answer";
    EXPECT_EQ(nlohmann::json::parse(reply->body)["fault"], m_title.string() + ": cannot be read: " + c.reason)
        << c.name;
    std::filesystem::remove(m_title);
  }
  WriteText(m_title, PreviewTitle("Back", "#204020"));
  EXPECT_EQ(State()["fault"], "");
}

// A fault that quotes a long value of the file, or names a long field, stays short.
TEST_F(PreviewServer, AFaultQuotesNoLongValue) {
  const std::string longName(3u << 20, 'x');
  std::string spaced;
  while (spaced.size() < (3u << 20)) spaced += "word ";
  for (const std::string& text :
       {R"({"text": {"lines": ["a"]}, ")" + longName + R"(": 1})",
        R"({"text": {"lines": ["a"]}, "effect": [{"name": "fade", ")" + spaced + R"(": 1}]})"}) {
    WriteText(m_title, text);
    const std::string fault = State()["fault"];
    EXPECT_FALSE(fault.empty());
    EXPECT_LT(fault.size(), 1100u + m_title.string().size()) << fault.substr(0, 400);
  }
}

// A temporary file that a killed server left beside the title file goes at the next start; one of
// a process that runs stays, as it may be a save under way.
TEST(PreviewStart, RemovesTheTemporaryFilesOfAnEarlierRun) {
  TempFolder folder;
  const auto title = folder.Path() / "title.json";
  WriteText(title, PreviewTitle("Hi", "#000000"));
  pid_t gone = 999999;
  while (kill(gone, 0) == 0 || errno != ESRCH) --gone;
  const std::string stale = "title.json.tmp-" + std::to_string(gone) + "-12345-0";
  const std::string live = "title.json.tmp-" + std::to_string(getpid()) + "-12345-0";
  WriteText(folder.Path() / stale, std::string(2u << 20, ' '));
  WriteText(folder.Path() / live, "{}");
  WriteText(folder.Path() / "other.json.tmp-1-2-3", "{}");
  vesparo::test_support::PreviewServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(title, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / stale));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / live));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "other.json.tmp-1-2-3"));
  EXPECT_EQ(server.StopWith(SIGINT), 0);
}

// A plain TCP connection to the server, for requests no HTTP client sends.
class RawConnection {
 public:
  explicit RawConnection(int port) : m_sock(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval wait{5, 0};  // a server that stops reading makes a send wait this long, then fail
    setsockopt(m_sock, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    m_connected = connect(m_sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { close(m_sock); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return m_connected; }
  bool Send(const std::string& bytes) {
    return send(m_sock, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Whether the server closed the connection (or answered) by now.
  bool Ended() {
    pollfd wait{m_sock, POLLIN, 0};
    return poll(&wait, 1, 0) > 0;
  }

 private:
  int m_sock;
  bool m_connected = false;
};

// A body sent in chunks says no length up front: it is read only up to the most a title file may
// be, from the page itself or anyone else, and then the connection is dropped.
TEST_F(PreviewServer, AChunkedBodyWithoutEndIsCutOff) {
  const std::string before = ReadText(m_title);
  const std::string base = std::to_string(State()["version"].get<std::uint64_t>());
  const std::string chunk = std::string("10000\r\n") + std::string(0x10000, ' ') + "\r\n";
  constexpr std::size_t kOffered = std::size_t{256} << 20, kMostTaken = std::size_t{48} << 20;
  for (const bool withCookie : {true, false}) {
    RawConnection connection(m_server.Port());
    ASSERT_TRUE(connection.Connected());
    ASSERT_TRUE(connection.Send("POST /edit?base=" + base +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_server.Port()) + "\r\n" +
                                (withCookie ? "Cookie: " + m_server.Cookie() + "\r\n" : std::string()) +
                                "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    std::size_t sent = 0;
    while (sent < kOffered && connection.Send(chunk)) sent += chunk.size();
    EXPECT_LT(sent, kMostTaken) << (withCookie ? "with" : "without") << " the cookie";
  }
  EXPECT_EQ(ReadText(m_title), before);
  EXPECT_EQ(State()["text"], before);
}

// Clients that send their requests a byte at a time hold neither the page's requests back nor a
// connection for long.
TEST_F(PreviewServer, SlowClientsDoNotStarveThePage) {
  constexpr int kSlowClients = 40;  // more than a pool of a thread a core has
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < kSlowClients; ++i) {
    slow.push_back(std::make_unique<RawConnection>(m_server.Port()));
    ASSERT_TRUE(slow.back()->Connected());
    slow.back()->Send("G");
  }
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> allEnded{false};
  std::thread trickle([&] {
    // A byte every half second to each, for up to 15 s, until the server has closed them all.
    while (!allEnded && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
      bool ended = true;
      for (auto& connection : slow) ended = (connection->Ended() || !connection->Send("E")) && ended;
      allEnded = ended;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  httplib::Client page = Client();
  page.set_read_timeout(4, 0);
  page.set_connection_timeout(4, 0);
  const auto asked = std::chrono::steady_clock::now();
  const auto reply = page.Get("/state");
  const auto answeredIn = std::chrono::steady_clock::now() - asked;
  trickle.join();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_LT(answeredIn, std::chrono::seconds(3));
  // Each had a few seconds for its request, then was closed.
  EXPECT_TRUE(allEnded);
}

TEST(PreviewCommand, ServeExcludesOutputsAndPortNeedsServe) {
  TempFolder folder;
  const auto title = folder.Path() / "title.json";
  WriteText(title, PreviewTitle("Hi", "#000000"));
  const std::string out = (folder.Path() / "out.png").string();
  EXPECT_EQ(RunRenderCommand({title.string(), "--serve", "-o", out}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderCommand({title.string(), "--serve", "--at", "1"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderCommand({title.string(), "--port", "9000", "-o", out}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderCommand({title.string(), "--serve", "--port", "70000"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderCommand({(folder.Path() / "none.json").string(), "--serve", "--port", "0"}),
            vesparo::render::kExitBadInput);
  // Subtitles need their style, and a title file excludes them; --start is not taken.
  const std::string cues = (folder.Path() / "cues.srt").string();
  WriteText(cues, "1\n00:00:01,000 --> 00:00:02,000\nHi\n");
  EXPECT_EQ(RunRenderCommand({"--serve", "--subtitles", cues, "--port", "0"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderCommand({title.string(), "--serve", "--subtitles", cues, "--style", title.string()}),
            vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderCommand({title.string(), "--serve", "--start", "1"}), vesparo::render::kExitBadInput);
}

}  // namespace
