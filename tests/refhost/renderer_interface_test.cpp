// The renderer and the layer as the component sees them: what they answer, the references they
// take and give back, frames that do not depend on the number of threads, and the band pool's
// threads started only for a job of several bands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <vector>

#include "host/com_ptr.h"
#include "refhost/parallel_bands.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "tests/doubles/test_device.h"
#include "tests/support/scene_quads.h"

namespace {

using vesparo::refhost::Background;
using vesparo::refhost::BlendSpace;
using vesparo::refhost::RendererOptions;
using vesparo::refhost::SoftwareRenderer;
using vesparo::refhost::TitleLayer;
using vesparo::test_doubles::TestDevice;

// Owns a test device and a layer for one test. The device is a plain pointer whose creating
// reference the destructor gives back by hand; the layer sits in a ComPtr that adopts its first
// reference. The device's counters are what the tests read to see whether the layer has let go of
// its surfaces.
struct LayerFixture {
  LayerFixture() : device(new TestDevice()), layer(ComPtr<TitleLayer>::Adopt(TitleLayer::Create())) {}
  ~LayerFixture() {
    layer.Reset();  // its surface goes before the device
    device->Release();
  }
  // A surface handed to the layer as the component does it: the layer takes its own reference
  // and the creator's is dropped.
  void HandOverSurface(int width, int height) {
    ComPtr<IDirect3DSurface9> surface;
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // with a layer that received nothing.
    ASSERT_EQ(
        device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr),
        S_OK);
    layer->SetTitleSurface(surface.Get(), width, height, 2.0f, 0x00FFFFFF);
    layer->SetAspectRatio(16, 9);
    const INT32 region[4] = {3, -2, 100, 100};
    layer->SetTitleRegion(region);
    // Leaves the layer as the surface's only holder once the local pointer goes out of scope, so
    // liveSurfaces counts what the layer keeps.
    DropDeviceSurfaceReference();
  }
  // The test device keeps its last surface alive for inspection; the counts below are the layer's.
  void DropDeviceSurfaceReference() {
    if (device->lastSurface != nullptr) device->lastSurface->Release();
    // Cleared so that a second call does not release the same surface again.
    device->lastSurface = nullptr;
  }
  TestDevice* device;
  ComPtr<TitleLayer> layer;
};

TEST(TitleLayer, KeepsWhatTheComponentHandsOver) {
  LayerFixture f;
  f.HandOverSurface(96, 40);
  EXPECT_TRUE(f.layer->HasSurface());
  EXPECT_EQ(f.layer->SurfaceWidth(), 96);
  EXPECT_EQ(f.layer->SurfaceHeight(), 40);
  EXPECT_EQ(f.layer->Scale(), 2.0f);
  EXPECT_EQ(f.layer->Value(), 0x00FFFFFFu);
  EXPECT_EQ(f.layer->AspectCode(), (std::array<INT32, 2>{16, 9}));
  // The negative offset has to come back as it went in, neither clamped nor made unsigned.
  EXPECT_EQ(f.layer->Region(), (std::array<INT32, 4>{3, -2, 100, 100}));
  EXPECT_EQ(f.device->counters.liveSurfaces, 1);
}

TEST(TitleLayer, ReturnsEverySurfaceReference) {
  LayerFixture f;
  f.HandOverSurface(8, 8);
  f.HandOverSurface(16, 8);  // replaces the first
  // One and not two: taking the second surface must give back the reference to the first.
  EXPECT_EQ(f.device->counters.liveSurfaces, 1);
  f.layer->ReleaseSurface();
  EXPECT_EQ(f.device->counters.liveSurfaces, 0);
  f.HandOverSurface(8, 8);
  // The fixture's destructor resets this pointer once more, which relies on Reset doing nothing on
  // an empty ComPtr.
  f.layer.Reset();  // the last reference to the layer
  EXPECT_EQ(f.device->counters.liveSurfaces, 0);
  EXPECT_EQ(f.device->counters.lockedSurfaces, 0);
}

TEST(TitleLayer, ReadsTheSurfaceAgainAfterTheTextIsDrawn) {
  LayerFixture f;
  ComPtr<IDirect3DSurface9> surface;
  ASSERT_EQ(f.device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr),
            S_OK);
  // The local pointer still holds the surface, which the test writes to again further down.
  f.DropDeviceSurfaceReference();
  f.layer->SetTitleSurface(surface.Get(), 4, 4, 1.0f, 0x00FFFFFF);
  vesparo::refhost::ParallelBands bands(1);
  const vesparo::refhost::TextureForm form;
  ASSERT_NE(f.layer->Texture(form, bands), nullptr);
  // A second request with nothing changed in between still shows the device's fill. The exact
  // comparison works because the expected value is the byte 0xCD divided by 255 in float.
  EXPECT_EQ(f.layer->Texture(form, bands)->At(0, 0).a, 0xCD / 255.0f);  // what the device left there
  // The component draws after SetTitleSurface and then hands over the region record.
  vesparo::scene_quads::FillSurface(surface.Get(), 4, 4, [](int, int) { return 0xFFFFFFFFu; });
  const INT32 region[4] = {0, 0, 100, 100};
  // Handing over the region is the signal to read the surface again; a layer that kept its
  // converted texture past this call would still answer 0xCD / 255 below.
  f.layer->SetTitleRegion(region);
  EXPECT_EQ(f.layer->Texture(form, bands)->At(0, 0).a, 1.0f);
  EXPECT_EQ(f.device->counters.lockedSurfaces, 0);
}

TEST(TitleLayer, GivesNoTextureWithoutAUsableSurface) {
  LayerFixture f;
  vesparo::refhost::ParallelBands bands(1);
  EXPECT_EQ(f.layer->Texture({}, bands), nullptr);  // none yet
  f.HandOverSurface(8, 8);
  // Set after the handover, so that the fault meets the layer's own lock and not the preparation.
  f.device->faults.failAllSurfaceLocks = true;
  // Makes the next request go back to the surface, where the lock fails; the answer has to be
  // null, not an older texture.
  f.layer->MarkSurfaceChanged();
  EXPECT_EQ(f.layer->Texture({}, bands), nullptr);
  // A size larger than the software device's surface is refused rather than read past its end.
  auto own = ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  // This surface belongs to the second device, so the lock fault still set on the test device
  // plays no part in the refusal.
  ComPtr<IDirect3DSurface9> small;
  ASSERT_EQ(own->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, small.Put(), nullptr), S_OK);
  // A row of 4000 texels would take 16000 bytes, while the surface was made 4 texels wide.
  f.layer->SetTitleSurface(small.Get(), 4000, 4, 1.0f, 0);
  EXPECT_EQ(f.layer->Texture({}, bands), nullptr);
}

TEST(SoftwareRenderer, AnswersFromItsLayer) {
  LayerFixture f;
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(64, 36));
  // The outputs start at 7 so that a getter which leaves them untouched is told apart from one
  // that writes zero.
  UINT width = 7, height = 7;
  INT32 region[4] = {7, 7, 7, 7};
  float t[6] = {7, 7, 7, 7, 7, 7};
  // Without a layer: no size, an empty region, a quad of no size.
  renderer->GetTitleSize(&width, &height);
  renderer->GetTitleRegion(region);
  renderer->GetTitleTexCoords(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
  EXPECT_EQ(width, 0u);
  EXPECT_EQ(height, 0u);
  EXPECT_EQ(region[0], 0);
  EXPECT_EQ(t[4], 0.0f);

  f.HandOverSurface(96, 40);
  renderer->SetLayer(f.layer.Get());
  renderer->GetTitleSize(&width, &height);
  renderer->GetTitleRegion(region);
  renderer->GetTitleTexCoords(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
  EXPECT_EQ(width, 96u);
  EXPECT_EQ(height, 40u);
  EXPECT_EQ((std::array<INT32, 4>{region[0], region[1], region[2], region[3]}),
            (std::array<INT32, 4>{3, -2, 100, 100}));
  // The first four values are the texture's corners, 0, 0 to 1, 1. The last two are the quad's
  // size with the height as unit: 96 / 40 = 2.4 wide and 1 high.
  EXPECT_EQ((std::array<float, 6>{t[0], t[1], t[2], t[3], t[4], t[5]}),
            (std::array<float, 6>{0.0f, 0.0f, 1.0f, 1.0f, 2.4f, 1.0f}));

  EXPECT_EQ(renderer->GetTitleSize(nullptr, &height), E_POINTER);
  EXPECT_EQ(renderer->GetTitleRegion(nullptr), E_POINTER);
  EXPECT_EQ(renderer->SetWorldTransform(nullptr, 0), E_POINTER);
  EXPECT_EQ(renderer->DrawQuadBuffer(nullptr), E_POINTER);
  // One null among the six outputs is enough for the call to be refused.
  EXPECT_EQ(renderer->GetTitleTexCoords(&t[0], &t[1], &t[2], nullptr, &t[4], &t[5]), E_POINTER);
}

TEST(SoftwareRenderer, HoldsItsLayerUntilItGoes) {
  LayerFixture f;
  f.HandOverSurface(8, 8);
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(16, 16));
  renderer->SetLayer(f.layer.Get());
  // Drops the test's reference only. The renderer holds its own, so the layer and, through it, the
  // surface stay alive until the renderer is reset.
  f.layer.Reset();
  EXPECT_EQ(f.device->counters.liveSurfaces, 1);
  renderer.Reset();
  EXPECT_EQ(f.device->counters.liveSurfaces, 0);
}

// One way to alter a good quad record before it is drawn, with the answer and the number of
// waiting triangles expected. The change is a plain function pointer, so the lambdas in the table
// must not capture anything.
struct RecordCase {
  const char* name;
  QuadBuffer (*change)(QuadBuffer);
  HRESULT expected;
  std::size_t triangles;
};

class QuadRecords : public ::testing::TestWithParam<RecordCase> {};

// Every record's buffer is released, drawn or not.
TEST_P(QuadRecords, ReleaseTheBufferWhateverTheRecordSays) {
  const RecordCase& c = GetParam();
  // Released by hand after the inner block, so that the renderer is gone before the device and the
  // counters can still be read inside.
  TestDevice* device = new TestDevice();
  {
    auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(32, 18));
    renderer->BeginTitleFrame();
    QuadBuffer quad = c.change(vesparo::scene_quads::ColorQuadOverPixels(device, 32, 18, 0, 0, 32, 18, 0xFFFFFFFFu));
    EXPECT_EQ(renderer->DrawQuadBuffer(&quad), c.expected);
    EXPECT_EQ(renderer->PendingTriangles(), c.triangles);
    // DrawQuadBuffer takes over the buffer's reference even when it refuses the record; the caller
    // must not release it again.
    EXPECT_EQ(device->counters.liveBuffers, 0);
    EXPECT_EQ(device->counters.lockedBuffers, 0);
  }
  device->Release();
}

// An intact quad waits as two triangles. A record marked not valid is skipped with S_OK, whereas a
// valid one whose primitive, stride or format does not fit is an error; neither leaves triangles
// behind.
INSTANTIATE_TEST_SUITE_P(Records, QuadRecords,
                         ::testing::Values(RecordCase{"Drawn", [](QuadBuffer q) { return q; }, S_OK, 2},
                                           RecordCase{"NotValid",
                                                      [](QuadBuffer q) {
                                                        q.valid = 0;
                                                        return q;
                                                      },
                                                      S_OK, 0},
                                           RecordCase{"OtherPrimitive",
                                                      [](QuadBuffer q) {
                                                        q.primitiveType = 4;
                                                        return q;
                                                      },
                                                      D3DERR_INVALIDCALL, 0},
                                           RecordCase{"StrideOfTheOtherLayout",
                                                      [](QuadBuffer q) {
                                                        // A colour vertex is three floats and a colour, 16
                                                        // bytes; a title vertex adds two texture coordinates
                                                        // and takes 24. Four vertices read at that stride
                                                        // would span 96 bytes of a 64-byte buffer.
                                                        q.stride = 24;
                                                        return q;
                                                      },
                                                      D3DERR_INVALIDCALL, 0},
                                           RecordCase{"UnknownFormat",
                                                      [](QuadBuffer q) {
                                                        q.fvf = 0x2;
                                                        return q;
                                                      },
                                                      D3DERR_INVALIDCALL, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(QuadRecords, AllZeroRecordDrawsNothing) {
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(32, 18));
  QuadBuffer quad{};
  // The zero in valid decides before the stride and format, which are zero too and would otherwise
  // be refused.
  EXPECT_EQ(renderer->DrawQuadBuffer(&quad), S_OK);
  EXPECT_EQ(renderer->PendingTriangles(), 0u);
}

TEST(QuadRecords, FailedLockReleasesTheBuffer) {
  TestDevice* device = new TestDevice();
  {
    auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(32, 18));
    QuadBuffer quad = vesparo::scene_quads::ColorQuadOverPixels(device, 32, 18, 0, 0, 32, 18, 0xFFFFFFFFu);
    // Switched on once the quad is built, so that the failing lock is the one in DrawQuadBuffer.
    device->faults.failBufferLocks = true;
    EXPECT_TRUE(FAILED(renderer->DrawQuadBuffer(&quad)));
    EXPECT_EQ(device->counters.liveBuffers, 0);
  }
  device->Release();
}

// A frame with a bit of everything: a gradient plate, a title turned in perspective, small quads.
std::vector<std::uint8_t> RenderBusyFrame(unsigned threads) {
  const int width = 411, height = 277;
  auto device = ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  auto layer = ComPtr<TitleLayer>::Adopt(TitleLayer::Create());
  ComPtr<IDirect3DSurface9> surface;
  device->CreateOffscreenPlainSurface(120, 40, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr);
  layer->SetTitleSurface(surface.Get(), 120, 40, 2.0f, 0x00FFFFFF);
  // Filled after SetTitleSurface and before SetTitleRegion, the order in which the component draws
  // its text.
  vesparo::scene_quads::FillSurface(surface.Get(), 120, 40, [](int x, int y) {
    // Alpha runs through many levels across the surface. Green is x × 2, at most 119 × 2 = 238,
    // and so cannot spill into the red byte.
    return (static_cast<std::uint32_t>((x * 7 + y * 13) & 255) << 24) | static_cast<std::uint32_t>(x * 2 << 8) | 0xFFu;
  });
  const INT32 region[4] = {0, 0, 100, 100};
  layer->SetTitleRegion(region);

  vesparo::refhost::RendererOptions options;
  options.threads = threads;
  options.blend = vesparo::refhost::BlendSpace::kLinear;
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(width, height, options));
  renderer->SetLayer(layer.Get());
  renderer->SetBackground(Background::Checkerboard({30, 30, 30, 255}, {200, 200, 200, 255}, 13));
  renderer->BeginTitleFrame();
  // The corner colours differ in alpha as well, 0xC0 against 0x40, so the interpolated coverage
  // has to agree between thread counts too.
  QuadBuffer plate = vesparo::scene_quads::ColorQuadOverPixels(device.Get(), width, height, 20, 150, 390, 260,
                                                               0xC0204080u, 0xC0204080u, 0x40000000u, 0x40000000u);
  renderer->DrawQuadBuffer(&plate);
  D3DXMATRIX spin, move, world;
  D3DXMatrixRotationY(&spin, 0.7f);
  D3DXMatrixTranslation(&move, 0.1f, 0.1f, -1.2f);
  // D3DX matrices act on row vectors, so the left factor applies first: the title turns about its
  // own centre and is then moved away from the camera.
  D3DXMatrixMultiply(&world, &spin, &move);
  renderer->SetWorldTransform(&world, 0);
  const TitleVertex title[4] = {{-0.5f, 0.17f, 0, 0xFFFFFFFFu, 0, 0},
                                {0.5f, 0.17f, 0, 0xFFFFFFFFu, 1, 0},
                                {-0.5f, -0.17f, 0, 0xFFFFFFFFu, 0, 1},
                                {0.5f, -0.17f, 0, 0xFFFFFFFFu, 1, 1}};
  QuadBuffer titleQuad = vesparo::scene_quads::MakeQuad(device.Get(), title, kTitleVertexFvf);
  renderer->DrawQuadBuffer(&titleQuad);
  D3DXMATRIX identity;
  // A translation by zero is the identity, and the function returns its output pointer. Without
  // this the small quads would inherit the title's turn, since the world transform stays set.
  renderer->SetWorldTransform(D3DXMatrixTranslation(&identity, 0, 0, 0), 0);
  // Thirty small quads step down the frame at fractional positions, so they fall at many different
  // rows. Each shows one tenth of the title's width; the last ends at 397.4 × 244.1, still within
  // 411 × 277.
  for (int i = 0; i < 30; ++i) {
    QuadBuffer small = vesparo::scene_quads::TitleQuadOverPixels(device.Get(), width, height, i * 13.3, i * 8.1,
                                                                 i * 13.3 + 11.7, i * 8.1 + 9.2, 0xA0FFFFFFu,
                                                                 0.1f * (i % 10), 0.0f, 0.1f * (i % 10) + 0.1f, 1.0f);
    renderer->DrawQuadBuffer(&small);
  }
  // Returned by value: the renderer owns the frame and goes away with this function.
  return renderer->FinishFrame();
}

TEST(SoftwareRenderer, DrawsTheSameFrameOnAnyNumberOfThreads) {
  const std::vector<std::uint8_t> single = RenderBusyFrame(1);
  // Compared byte for byte with the single-threaded frame. The blending order matters where quads
  // overlap, so bands must keep the order in which the quads were drawn.
  for (unsigned threads : {2u, 3u, 8u, 0u}) EXPECT_EQ(RenderBusyFrame(threads), single) << threads << " threads";
}

TEST(SoftwareRenderer, StartsEachFrameFromTheBackground) {
  auto device = ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(4, 2));
  std::vector<std::uint8_t> image(4 * 2 * 4);
  // The 32 bytes run from 0 to 248, alpha included, so partly transparent pixels have to come back
  // unchanged as well.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 8);
  renderer->SetBackground(Background::Image(4, 2, image));
  renderer->BeginTitleFrame();
  QuadBuffer quad = vesparo::scene_quads::ColorQuadOverPixels(device.Get(), 4, 2, 0, 0, 4, 2, 0xFF00FF00u);
  renderer->DrawQuadBuffer(&quad);
  // Shows that the quad did reach the frame; otherwise the comparison after the second
  // BeginTitleFrame would prove nothing.
  EXPECT_NE(renderer->FinishFrame(), image);
  renderer->BeginTitleFrame();
  EXPECT_EQ(renderer->FinishFrame(), image);
}

// A view of the caller's pixels draws what a copy of them draws, also when the pixels are the
// renderer's own last frame (a track's titles drawn one over another), partly transparent ones included.
TEST(SoftwareRenderer, DrawsOverAViewOfAnImageAsOverItsCopy) {
  constexpr int kWidth = 37, kHeight = 23;
  auto device = ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  std::vector<std::uint8_t> image(kWidth * kHeight * 4);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 37 % 253);
  // Makes every sixteenth pixel opaque, so opaque and partly transparent pixels both occur.
  for (std::size_t i = 3; i < image.size(); i += 64) image[i] = 255;
  for (const BlendSpace space : {BlendSpace::kSrgb, BlendSpace::kLinear}) {
    RendererOptions options;
    options.blend = space;
    // The lambda's return type is deduced without the reference, so each call hands back a copy of
    // the frame that later drawing does not overwrite.
    const auto draw = [&](SoftwareRenderer* renderer, Background background) {
      renderer->SetBackground(std::move(background));
      renderer->BeginTitleFrame();
      QuadBuffer quad =
          vesparo::scene_quads::ColorQuadOverPixels(device.Get(), kWidth, kHeight, 5.5, 3.25, 29.0, 17.5, 0x8020C040u);
      renderer->DrawQuadBuffer(&quad);
      return renderer->FinishFrame();
    };
    auto copied = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(kWidth, kHeight, options));
    auto viewed = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(kWidth, kHeight, options));
    const std::vector<std::uint8_t> once = draw(copied.Get(), Background::Image(kWidth, kHeight, image));
    EXPECT_EQ(draw(viewed.Get(), Background::ImageView(kWidth, kHeight, image.data(), image.size())), once);
    const std::vector<std::uint8_t> twice = draw(copied.Get(), Background::Image(kWidth, kHeight, once));
    // A reference to the renderer's own frame, not a copy. The view made from it below therefore
    // reads the very storage the next frame is written to, and the renderer has to take in the
    // background before overwriting it.
    const std::vector<std::uint8_t>& own = viewed->FinishFrame();
    EXPECT_EQ(draw(viewed.Get(), Background::ImageView(kWidth, kHeight, own.data(), own.size())), twice);
    // The wrong size is opaque black, as for a copy.
    EXPECT_EQ(draw(viewed.Get(), Background::ImageView(kWidth, kHeight, image.data(), image.size() - 4)),
              draw(copied.Get(), Background::Image(kWidth, kHeight, std::vector<std::uint8_t>(image.size() - 4))));
  }
}

#if VESPARO_BANDS_THREADED && defined(__linux__)
// The threads of this process, as the system lists them.
long ProcessThreads() {
  // Linux lists one directory entry here for each thread of the process.
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<long>(std::distance(begin(tasks), end(tasks)));
}

// A pool whose jobs are each a single band (a small frame) runs them on the caller and starts no
// thread; its first job of several bands starts its workers. Every row is worked once either way.
TEST(ParallelBands, StartsItsThreadsWithTheFirstJobOfSeveralBands) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer starts threads of its own while the process's threads are counted";
#endif
  // Taken before the pool exists, so threads started by its constructor would show up as well.
  const long before = ProcessThreads();
  vesparo::refhost::ParallelBands bands(4);
  std::vector<int> worked(16, 0);
  const vesparo::refhost::ParallelBands::BandWork work = [&](int first, int end, unsigned) {
    // Bands get separate half-open row ranges, so each element is touched by one thread at a time
    // and needs no lock. A row worked twice or missed shows in its count.
    for (int row = first; row < end; ++row) ++worked[row];
  };
  bands.ForEachBand(8, 8, work);
  EXPECT_EQ(ProcessThreads(), before);
  EXPECT_EQ(worked, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  bands.ForEachBand(16, 4, work);
  // The calling thread is one of the four and works too, so only three are added.
  EXPECT_EQ(ProcessThreads(), before + static_cast<long>(bands.Threads()) - 1);
  EXPECT_EQ(bands.Threads(), 4u);
  // The first eight rows were worked by both jobs, the other eight by the second alone.
  EXPECT_EQ(worked, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
}
#endif

TEST(SoftwareRenderer, RefusesFrameSizesItCannotHold) {
  // A zero or negative side, or a width just past 16384, has to give a null pointer, so callers
  // must check the result of Create before using it.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 10}, std::pair{16385, 10}})
    EXPECT_EQ(SoftwareRenderer::Create(w, h), nullptr) << w << "x" << h;
}

}  // namespace
