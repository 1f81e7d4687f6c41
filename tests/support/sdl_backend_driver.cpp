// The backend contract's driver for SDL on its offscreen driver: input pushed
// as SDL events, the screen read from the window's own surface.
#include <SDL.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/forms/application.h"
#include "platform/sdl/sdl_window.h"
#include "tests/support/backend_driver.h"
#include "tests/support/reader_text.h"
#include "tests/support/sdl_backend_at.h"
#include "tests/support/sdl_events.h"

namespace testsupport {
namespace {

// The cast is unchecked: the form must already have its window, and that window must come from the
// SDL backend.
TSdlWindow& Native(const TForm& form) { return *static_cast<TSdlWindow*>(form.Handle()); }

// SDL_PushEvent gives 1 only when the event was queued; 0 (filtered out) and a negative result
// (failure) both throw, so a test cannot go on with input that never arrived.
void Push(SDL_Event event) {
  if (SDL_PushEvent(&event) != 1) throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
}

void PushMouse(Uint32 window, Uint32 type, int x, int y) { Push(MouseEvent(window, type, x, y)); }

// Any key other than kySpace and kyEnter is sent as the letter a.
void PushKey(Uint32 window, Uint32 type, TKey key) {
  Push(KeyEvent(window, type, key == kySpace ? SDLK_SPACE : key == kyEnter ? SDLK_RETURN : SDLK_a));
}

void PushWindowEvent(Uint32 window, SDL_WindowEventID id) { Push(WindowEvent(window, id)); }

// Reads a box as SDL shows it, then clicks its first button.
class TBoxReader {
 public:
  // SDL calls a watch as an event is being queued, so the box is read from inside the call that
  // shows it. SDL keeps the bare pointer to this reader, hence no copies and the removal in the
  // destructor with the same pair of arguments.
  explicit TBoxReader(Uint32 owner) : owner_(owner) { SDL_AddEventWatch(&TBoxReader::Watch, this); }
  ~TBoxReader() { SDL_DelEventWatch(&TBoxReader::Watch, this); }
  TBoxReader(const TBoxReader&) = delete;
  TBoxReader& operator=(const TBoxReader&) = delete;
  std::vector<TBoxSeen> seen;

 private:
  static int Watch(void* self, SDL_Event* event) {
    auto& reader = *static_cast<TBoxReader*>(self);
    // The owner's own shown event is passed over, so that only another window counts as a box.
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN &&
        event->window.windowID != reader.owner_)
      reader.Read(event->window.windowID);
    return 0;
  }
  void Read(Uint32 id) {
    TSdlWindow* box = TSdlWindow::FromId(id);
    if (!box) return;
    TBoxSeen seenNow;
    seenNow.Title = SDL_GetWindowTitle(box->Native());
    seenNow.Text = ReaderText(*box);
    for (TSdlButton* button : box->Buttons()) seenNow.Buttons.push_back(ReaderName(button->Accessible()));
    seen.push_back(seenNow);
    // A box without buttons is still recorded, but nothing is clicked.
    if (box->Buttons().empty()) return;
    const TRect ok = box->Buttons().front()->Bounds();
    const int x = (ok.Left + ok.Right) / 2;
    const int y = (ok.Top + ok.Bottom) / 2;
    // Both events are only queued here, in the box's own coordinates; they take effect when events
    // are next pumped.
    PushMouse(id, SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(id, SDL_MOUSEBUTTONUP, x, y);
  }
  Uint32 owner_;
};

class TSdlBackendDriver : public TBackendDriver {
 public:
  // The variable has to be set before SDL starts its video, so it is done here, ahead of
  // StartApplication; the 1 replaces a value already in the environment.
  TSdlBackendDriver() {
    // No X server: SDL's own framebuffer in memory.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }

  void StartApplication(int pixelsPerInch) override {
    // Only the first call initialises the application. A call with 96 and then one with 144 keep
    // the same backend, and the second merely changes its density.
    if (!backend_) {
      auto backend = std::make_unique<TSdlBackendAt>(pixelsPerInch);
      backend_ = backend.get();
      Application.Initialize(std::move(backend));
    }
    backend_->SetPixelsPerInch(pixelsPerInch);
  }

  void MouseDown(const TForm& form, int x, int y) override { Deliver(SDL_MOUSEBUTTONDOWN, form, x, y); }
  void MouseMove(const TForm& form, int x, int y) override { Deliver(SDL_MOUSEMOTION, form, x, y); }
  void MouseUp(const TForm& form, int x, int y) override { Deliver(SDL_MOUSEBUTTONUP, form, x, y); }
  void KeyDown(const TForm& form, TKey key) override {
    PushKey(Native(form).Id(), SDL_KEYDOWN, key);
    Application.ProcessMessages();
  }
  void KeyUp(const TForm& form, TKey key) override {
    PushKey(Native(form).Id(), SDL_KEYUP, key);
    Application.ProcessMessages();
  }

  TScreenShot Screen(const TForm& form) override {
    SDL_Surface* screen = SDL_GetWindowSurface(Native(form).Native());
    if (!screen) throw std::runtime_error(std::string("SDL_GetWindowSurface: ") + SDL_GetError());
    TScreenShot shot{screen->w, screen->h, {}};
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; ++y) {
      // Rows are stepped by pitch, in bytes, as a row may be longer than its visible pixels.
      const auto* row = static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch;
      for (int x = 0; x < screen->w; ++x) {
        Uint32 pixel = 0;
        SDL_memcpy(&pixel, row + x * screen->format->BytesPerPixel, screen->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, screen->format, &r, &g, &b);
        // Packed as 0x00RRGGBB whatever the surface's format: red 0x12, green 0x34 and blue 0x56
        // give 0x123456.
        shot.Pixels.push_back((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
      }
    }
    SDL_UnlockSurface(screen);
    return shot;
  }

  void Expose(const TForm& form) override {
    PushWindowEvent(Native(form).Id(), SDL_WINDOWEVENT_EXPOSED);
    Application.ProcessMessages();
  }
  void MinimiseAndRestore(const TForm& form) override {
    // Both events are queued before either is processed, so one ProcessMessages call meets them in
    // order.
    PushWindowEvent(Native(form).Id(), SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(Native(form).Id(), SDL_WINDOWEVENT_RESTORED);
    Application.ProcessMessages();
  }
  // Unlike the other input, this is left in the queue: the caller has to run the messages for the
  // close to be handled.
  void Close(const TForm& form) override { PushWindowEvent(Native(form).Id(), SDL_WINDOWEVENT_CLOSE); }

  TBoxSeen ShowErrorBox(const TForm& owner, const std::string& title, const std::string& text) override {
    // The reader must be watching before the box is shown, or its shown event would be missed and
    // the count below would be 0.
    TBoxReader reader(Native(owner).Id());
    Application.Backend().ShowErrorBox(owner.Handle(), title, text);
    if (reader.seen.size() != 1) throw std::runtime_error("saw " + std::to_string(reader.seen.size()) + " boxes");
    return reader.seen.front();
  }

 private:
  static void Deliver(Uint32 type, const TForm& form, int x, int y) {
    PushMouse(Native(form).Id(), type, x, y);
    Application.ProcessMessages();
  }

  // Not owned: Initialize was given the unique_ptr, and this stays null until StartApplication.
  TSdlBackendAt* backend_ = nullptr;  // the application's, once started
};

}  // namespace

std::unique_ptr<TBackendDriver> MakeBackendDriver() { return std::make_unique<TSdlBackendDriver>(); }

std::vector<int> ContractDensities() { return {96, 144, 192}; }

}  // namespace testsupport
