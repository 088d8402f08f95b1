// Reference counting from many threads at once: the only calls the component allows to overlap.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "tests/support/module_folder.h"

namespace {

using testing_support::BinDirectory;
using testing_support::LoadedLibrary;

TEST(Threads, AddRefAndReleaseFromSixteenThreadsOnOneObject) {
  LoadedLibrary component(BinDirectory() / "Vesparo.DLL");
  ASSERT_TRUE(component.Loaded());
  auto create = component.Proc<DllCreateInstanceFn>("DllCreateInstance");
  ASSERT_NE(create, nullptr);
  IVesparo* vesparo = nullptr;
  ASSERT_EQ(create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(&vesparo)), S_OK);

  constexpr int kThreads = 16;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([vesparo] {
      for (int i = 0; i < kRounds; ++i) {
        // Every Release that leaves the object alive reports at least 1.
        vesparo->AddRef();
        if (vesparo->Release() < 1u) std::abort();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(vesparo->AddRef(), 2u);
  EXPECT_EQ(vesparo->Release(), 1u);
  EXPECT_EQ(vesparo->Release(), 0u);
}

}  // namespace
