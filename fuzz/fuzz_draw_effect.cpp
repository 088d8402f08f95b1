// Sequences of DrawEffect calls with arbitrary effect requests, times, durations and frame sizes,
// after a title of arbitrary text, answered by a renderer that checks every call.
#include "fuzz/fuzz_host.h"

// Plays one input as a short session: a component gets a frame size, perhaps a title, and then up
// to 24 DrawEffect calls against one renderer. The reader is drained front to back, so the order
// of the Take calls fixes what each input byte means.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vesparo::fuzzing;
  FuzzReader reader(data, size);
  ComPtr<IVesparo> vesparo = NewComponent();
  vesparo->SetFrameSize(reader.Take<INT32>(), reader.Take<INT32>());

  if (reader.Take<std::uint8_t>() & 1) {
    const std::vector<std::uint8_t> record = ReadTitleRecord(reader, 6);
    auto layer = ComPtr<CheckingLayer>::Adopt(new CheckingLayer);
    vesparo->PrepareTitle(reinterpret_cast<const TitleTextSpec*>(record.data()), layer.Get());
  }

  auto renderer = ComPtr<CheckingRenderer>::Adopt(new CheckingRenderer);
  renderer->titleWidth = reader.Take<std::uint16_t>();
  renderer->titleHeight = reader.Take<std::uint16_t>();
  renderer->region[0] = reader.Take<std::int16_t>();
  renderer->region[1] = reader.Take<std::int16_t>();
  // Dividing a 16-bit integer by 256 gives values from -128 to just under 128, so the renderer's
  // own answers are finite and a non-finite vertex cannot come from them.
  for (float& value : renderer->texCoords) value = reader.Take<std::int16_t>() / 256.0f;

  for (int frame = 0; frame < 24 && !reader.Empty(); ++frame) {
    const INT64 time = reader.Take<INT64>();
    const INT64 duration = reader.Take<INT64>();
    EffectParams params{};
    reader.Bytes(&params, sizeof(params));
    const HRESULT result = vesparo->DrawEffect(time, duration, &params, renderer.Get());
    if (result != S_OK && result != E_FAIL && result != E_OUTOFMEMORY) Finding("DrawEffect result");
    renderer->EndFrame();
  }
  return 0;
}
