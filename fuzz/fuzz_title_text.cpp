// MeasureTitle and PrepareTitle with arbitrary title records (every row that lineCount names is
// provided, as hosts must) and arbitrary frame sizes, with a layer that checks what it receives.
#include "fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vesparo::fuzzing;
  FuzzReader reader(data, size);
  ComPtr<IVesparo> vesparo = NewComponent();
  vesparo->SetFrameSize(reader.Take<INT32>(), reader.Take<INT32>());
  const std::vector<std::uint8_t> record = ReadTitleRecord(reader, 12);
  const auto* spec = reinterpret_cast<const TitleTextSpec*>(record.data());

  INT32 width = -1, height = -1;
  const HRESULT measured = vesparo->MeasureTitle(spec, &width, &height);
  if (measured != S_OK && measured != E_FAIL) Finding("MeasureTitle result");
  if (measured == E_FAIL && (width != -1 || height != -1)) Finding("MeasureTitle wrote its outputs on failure");

  auto layer = ComPtr<CheckingLayer>::Adopt(new CheckingLayer);
  const HRESULT prepared = vesparo->PrepareTitle(spec, layer.Get());
  if (prepared != S_OK && prepared != E_FAIL) Finding("PrepareTitle result");
  return 0;
}
