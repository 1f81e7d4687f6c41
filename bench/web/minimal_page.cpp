// The least page this compiler makes that draws: one rectangle on a canvas. The
// page's own program is weighed against it (bench/web/page_size.py).
#include <emscripten.h>

namespace {

EM_JS(void, DrawRectangle, (int left, int top, int width, int height), {
  const canvas = document.createElement("canvas");
  document.body.append(canvas);
  const context = canvas.getContext("2d");
  context.fillStyle = "#0000a8";
  context.fillRect(left, top, width, height);
});

}  // namespace

int main() { DrawRectangle(16, 16, 96, 64); }
