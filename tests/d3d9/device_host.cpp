/*
 * Brings up a manager, its device, a layer, a renderer and the component in dependency order,
 * draws titles through them and takes them down again. Start has to succeed first, because
 * PrepareDocument and DrawFrame call through the component and the renderer without checking for
 * null. DrawFrame draws with whatever title the layer holds at that moment. Failures come back as
 * text in *error, which is left untouched on success.
 */
#include "tests/d3d9/device_host.h"

#include <cmath>

namespace vesparo::d3d9_test {

namespace {

using SetFrameSizeFn = void(WINAPI*)(UINT width, UINT height);
using LiveObjectsFn = long(WINAPI*)();

}  // namespace

// Release answers the count once the extra reference is gone, so an object held three times goes
// to 4 and reports 3. The object must not be null.
ULONG ReferenceCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

DeviceHost::DeviceHost(int width, int height) : m_width(width), m_height(height) {}

// Stop may already have run: the pointers are then empty and a second call does nothing but return
// 0.
DeviceHost::~DeviceHost() { Stop(); }

// A failure part way leaves what was already made in the members; Stop or the destructor releases
// it.
bool DeviceHost::Start(std::string* error) {
  const std::filesystem::path component =
      vesparo::test_support::PlaceComponent(m_folder.Path(), "d3d9/NorvaneManager.DLL");
  // The manager the component will load, loaded first by the host so that its device gets the
  // frame's size.
  m_managerLibrary = std::make_unique<vesparo::test_support::LoadedLibrary>(m_folder.Path() / "NorvaneManager.DLL");
  const auto setFrameSize = m_managerLibrary->Proc<SetFrameSizeFn>("NorvaneSetFrameSize");
  const auto create = m_managerLibrary->Proc<DllCreateInstanceFn>("DllCreateInstance");
  if (setFrameSize == nullptr || create == nullptr) {
    *error = "the Direct3D 9 NorvaneManager.DLL or its exports are missing";
    return false;
  }
  setFrameSize(static_cast<UINT>(m_width), static_cast<UINT>(m_height));
  HRESULT result = create(CLSID_EffectManager, IID_IEffectManager, reinterpret_cast<void**>(m_manager.Put()));
  if (FAILED(result) || !m_manager) {
    *error = "no Direct3D 9 device: " + vesparo::render::DescribeHresult(result) + " (is DISPLAY set?)";
    return false;
  }
  m_manager->GetDevice(m_device.Put());
  if (!m_device) {
    *error = "the manager handed out no device";
    return false;
  }
  m_layer = ComPtr<vesparo::refhost::d3d9::DeviceTitleLayer>::Adopt(vesparo::refhost::d3d9::DeviceTitleLayer::Create());
  m_renderer = ComPtr<vesparo::refhost::d3d9::DeviceRenderer>::Adopt(
      vesparo::refhost::d3d9::DeviceRenderer::Create(m_device.Get(), m_width, m_height, &result));
  if (!m_layer || !m_renderer) {
    *error = "no layer or renderer: " + vesparo::render::DescribeHresult(result);
    return false;
  }
  m_renderer->SetLayer(m_layer.Get());
  m_component = std::make_unique<vesparo::render::ComponentHost>();
  if (const vesparo::render::Status failure = m_component->Load(component)) {
    *error = failure->message;
    return false;
  }
  result = Vesparo()->SetFrameSize(m_width, m_height);
  if (FAILED(result)) {
    *error = "SetFrameSize: " + vesparo::render::DescribeHresult(result);
    return false;
  }
  return true;
}

// -1 means there is no library (before Start or after Stop) or no such export, which keeps it
// apart from a true count of 0.
long DeviceHost::ManagerLiveObjects() const {
  const auto live = m_managerLibrary ? m_managerLibrary->Proc<LiveObjectsFn>("NorvaneLiveObjects") : nullptr;
  return live != nullptr ? live() : -1;
}

// The title needs at least one document and that document at least one effect, since front() is
// taken unchecked. *params and *frameCount are written only after every step has succeeded. A
// duration of 0.5 at rate 50 gives 25 frames; 0.01 at rate 25 rounds to 0 and is raised to 1.
bool DeviceHost::PrepareDocument(const vesparo::render::TitleTrack& title, EffectParams* params, int* frameCount,
                                 std::string* error) {
  const vesparo::render::TitleDocument& document = title.titles.front().document;
  int width = 0, height = 0;
  if (document.text.titleSize) {
    width = (*document.text.titleSize)[0];
    height = (*document.text.titleSize)[1];
  } else {
    // The size is not known yet, so this record goes in with 0 × 0 just to be measured; a second
    // record with the final size is built for PrepareTitle.
    const vesparo::render::TitleTextRecord measuring(document.text, 0, 0);
    INT32 measuredWidth = 0, measuredHeight = 0;
    const HRESULT measured = Vesparo()->MeasureTitle(measuring.Spec(), &measuredWidth, &measuredHeight);
    if (FAILED(measured)) {
      *error = "MeasureTitle: " + vesparo::render::DescribeHresult(measured);
      return false;
    }
    const auto size = vesparo::render::TitleSizeFromMeasurement(document.text, measuredWidth, measuredHeight);
    width = size[0];
    height = size[1];
  }
  const HRESULT background = m_renderer->SetBackground(title.frame.background);
  if (FAILED(background)) {
    *error = "the background: " + vesparo::render::DescribeHresult(background);
    return false;
  }
  const vesparo::render::TitleTextRecord record(document.text, width, height);
  const HRESULT result = Vesparo()->PrepareTitle(record.Spec(), m_layer.Get());
  if (FAILED(result)) {
    *error = "PrepareTitle: " + vesparo::render::DescribeHresult(result);
    return false;
  }
  *params = vesparo::render::BuildEffectParams(document, document.effects.front(),
                                               vesparo::render::StartRect(document, title.frame, width, height));
  // As the render tool counts them: the effect's duration in frames, at least one.
  const double frames = std::round(document.effects.front().duration * title.frame.rate);
  *frameCount = frames < 1.0 ? 1 : static_cast<int>(frames);
  return true;
}

const std::vector<std::uint8_t>* DeviceHost::DrawFrame(int time, int duration, const EffectParams& params,
                                                       std::string* error) {
  const HRESULT result = Vesparo()->DrawEffect(time, duration, &params, m_renderer.Get());
  if (FAILED(result)) {
    *error = "DrawEffect: " + vesparo::render::DescribeHresult(result);
    return nullptr;
  }
  // DrawEffect can succeed although the device failed, so the renderer's own LastFailure is
  // checked too. A null frame without a recorded failure also sets *error and is returned as null.
  const std::vector<std::uint8_t>* frame = m_renderer->FinishFrame();
  if (frame == nullptr || FAILED(m_renderer->LastFailure()))
    *error = "the device failed: " + vesparo::render::DescribeHresult(m_renderer->LastFailure());
  return FAILED(m_renderer->LastFailure()) ? nullptr : frame;
}

// The component goes first, while the manager, layer and renderer it worked with still exist.
ULONG DeviceHost::Stop() {
  m_component.reset();
  m_renderer.Reset();
  m_layer.Reset();
  m_manager.Reset();
  // Detach hands over the pointer without releasing it, so that the count returned by the final
  // Release can be read.
  IDirect3DDevice9* device = m_device.Detach();
  const ULONG left = device != nullptr ? device->Release() : 0;
  // Unloaded after the releases above, because the manager's own Release runs code inside this
  // DLL.
  m_managerLibrary.reset();
  return left;
}

}  // namespace vesparo::d3d9_test
