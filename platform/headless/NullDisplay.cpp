/*
 * Runs the device callbacks and hands out rising texture numbers with no graphics behind them, the
 * pixels being checked for null but not read.
 */
#include "platform/headless/NullDisplay.h"

#include "platform/Result.h"

namespace vorlax {

int NullDisplay::Initialize(const TDisplaySettings&) { return ResultOk; }

int NullDisplay::CreateDevice() {
  DeviceCreated = true;
  const int result = OnInitDevice ? OnInitDevice() : ResultOk;
  if (result != ResultOk) Finalize();
  return result;
}

void NullDisplay::Finalize() {
  // One OnDoneDevice per created device, also after a failed OnInitDevice.
  if (!DeviceCreated) return;
  DeviceCreated = false;
  if (OnDoneDevice) OnDoneDevice();
}

int NullDisplay::CreateTexture(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return -1;
  return NextTexture++;
}

}  // namespace vorlax
