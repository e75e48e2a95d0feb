// The SDL2 host: one resizable window showing the desktop framebuffer through a streaming
// texture, with SDL input mapped to host events.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/host/host.h"
#include "platform/pm_win.h"

namespace {

// Shows the desktop framebuffer in an SDL window and turns SDL input into host events. Drawing
// goes from fb_ through copyToSurface, which flips nothing itself but scales, so callers hand it
// top-down rectangles. Input goes from nextEvent through translate, which either fills one event
// or returns false; extra events wait in pending_. Desktop coordinates start at the lower left and
// SDL's at the top left, so present and mouse convert between them. open must succeed before the
// other methods are used.
USHORT mapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE: return VK_BACKSPACE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_NEWLINE;
    case SDLK_KP_ENTER: return VK_ENTER;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPSLOCK;
    case SDLK_ESCAPE: return VK_ESC;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PAGEUP;
    case SDLK_PAGEDOWN: return VK_PAGEDOWN;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_PRINTSCRN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_SCROLLLOCK: return VK_SCRLLOCK;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CTRL;
    case SDLK_LALT: return VK_ALT;
    case SDLK_RALT: return VK_ALTGRAF;
    default: break;
  }
  // The offset from the first key of a run is carried over, so SDLK_F3 gives VK_F1 + 2. F13 to F24
  // need a range of their own because SDL's codes do not follow on from F12.
  if (k >= SDLK_F1 && k <= SDLK_F12) return (USHORT)(VK_F1 + (k - SDLK_F1));
  if (k >= SDLK_F13 && k <= SDLK_F24) return (USHORT)(VK_F13 + (k - SDLK_F13));
  return 0;
}

ULONG keyChar(SDL_Keycode k, ULONG mods) {
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return '\r';
  if (k == SDLK_TAB) return '\t';
  if (k == SDLK_BACKSPACE) return 8;
  if (k == SDLK_ESCAPE) return 0x1B;
  if (k == SDLK_SPACE) return ' ';
  if (k >= 0x20 && k < 0x7F) {
    // Shift is applied to letters alone: Shift+A gives 'A', but Shift+1 still gives '1'.
    // Characters that depend on the keyboard layout come through SDL_TEXTINPUT instead.
    if ((mods & HOSTMOD_SHIFT) && k >= 'a' && k <= 'z') return (ULONG)(k - 'a' + 'A');
    return (ULONG)k;
  }
  return 0;
}

ULONG modsOf(Uint16 m) {
  ULONG r = 0;
  if (m & KMOD_SHIFT) r |= HOSTMOD_SHIFT;
  if (m & KMOD_CTRL) r |= HOSTMOD_CTRL;
  // The right Alt key is left out because it serves as AltGr; counting it would make translate
  // discard the text it composes.
  if (m & KMOD_LALT) r |= HOSTMOD_ALT;
  return r;
}

class SdlHost : public Host {
 public:
  bool open(LONG cx, LONG cy, int scale) {
    // A real display or none: SDL's offscreen and dummy drivers would run the program unseen.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // The framebuffer goes to the window's own surface (shared memory on X11): a GPU renderer
    // costs more at start-up than all the rest of it and gains nothing for plain pixel uploads.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "virelmanta: the display could not be opened: %s\n", SDL_GetError());
      return false;
    }
    // Must be set before resize below, which already draws with this scale.
    scale_ = scale;
    if (cx <= 0 || cy <= 0) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(0, &r) == 0) {
        // Sizes are in desktop pixels, each scale window pixels wide: 1920 usable pixels at scale
        // 2 give a desktop 960 wide.
        cx = r.w / scale;
        cy = r.h / scale;
      } else {
        cx = 1280;
        cy = 800;
      }
      // Leave room for the host's own window decorations.
      cy = std::max<LONG>(200, cy - 32 / scale);
    }
    win_ = SDL_CreateWindow("Virelmanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, (int)(cx * scale),
                            (int)(cy * scale), SDL_WINDOW_RESIZABLE);
    if (!win_) return false;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    // cx_ and cy_ are still 0 here, so no old pixels are copied. This call allocates the
    // framebuffer and also finds out whether the window has a usable surface.
    return resize(cx, cy);
  }

  ~SdlHost() override {
    // Cursors and window go before SDL_Quit, which shuts down the video system they belong to.
    for (auto& kv : cursors_) SDL_FreeCursor(kv.second);
    for (auto& kv : imageCursors_)
      if (kv.second.cursor) SDL_FreeCursor(kv.second.cursor);
    if (win_) SDL_DestroyWindow(win_);
    SDL_Quit();
  }

  bool headless() const override { return false; }
  uint32_t* framebuffer() override { return fb_.data(); }
  LONG width() const override { return cx_; }
  LONG height() const override { return cy_; }
  ULONG now() const override { return SDL_GetTicks(); }

  void present(const std::vector<RECTL>& dirty) override {
    std::vector<SDL_Rect> rects;
    rects.reserve(dirty.size());
    for (const RECTL& d : dirty) {
      LONG l = std::max<LONG>(0, d.xLeft), r = std::min(cx_, d.xRight);
      LONG b = std::max<LONG>(0, d.yBottom), t = std::min(cy_, d.yTop);
      // Rectangles wholly outside the desktop are dropped here; copyToSurface does not check its
      // source range against the framebuffer.
      if (r <= l || t <= b) continue;
      // The vertical axis is flipped: on a desktop 800 high, yBottom 700 and yTop 750 become y =
      // 50 with height 50.
      SDL_Rect rc{static_cast<int>(l), static_cast<int>(cy_ - t), static_cast<int>(r - l),
                  static_cast<int>(t - b)};
      // The call rewrites rc into window pixels, the unit SDL_UpdateWindowSurfaceRects expects.
      if (copyToSurface(rc)) rects.push_back(rc);
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(win_, rects.data(), static_cast<int>(rects.size()));
  }

  bool nextEvent(HostEvent& ev, ULONG deadline) override {
    for (;;) {
      // Events left over from an earlier translate go out before SDL is asked for more.
      if (!pending_.empty()) {
        ev = pending_.front();
        pending_.erase(pending_.begin());
        return true;
      }
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (translate(e, ev)) return true;
      if (hostPollFds(0)) return false;
      ULONG t = now();
      // The difference is read as signed, so a deadline already behind the clock counts as passed
      // and not as far ahead. Since this test follows the polling, input that is already queued is
      // delivered even when the deadline has passed.
      if (deadline != ~0u && (LONG)(deadline - t) <= 0) return false;
      // Wait in short slices so that watched descriptors and wake-ups are seen promptly.
      int slice = 20;
      // A deadline 5 ms away shortens the slice to 5, so the wait does not run past it.
      if (deadline != ~0u) slice = (int)std::min<ULONG>(20, deadline - t);
      if (SDL_WaitEventTimeout(&e, slice))
        if (translate(e, ev)) return true;
    }
  }

  void setPointerShape(LONG p) override {
    SDL_SystemCursor sc = SDL_SYSTEM_CURSOR_ARROW;
    // The top byte tells the kinds apart: 1 is a system pointer, 2 a loaded image with its id in
    // the low 16 bits, so 0x02000005 looks up image 5. Other values keep the arrow.
    if ((p >> 24) == 1) {
      switch (p & 0xFFFF) {
        case SPTR_TEXT: sc = SDL_SYSTEM_CURSOR_IBEAM; break;
        case SPTR_WAIT: sc = SDL_SYSTEM_CURSOR_WAIT; break;
        case SPTR_SIZE: case SPTR_MOVE: sc = SDL_SYSTEM_CURSOR_SIZEALL; break;
        case SPTR_SIZENWSE: sc = SDL_SYSTEM_CURSOR_SIZENWSE; break;
        case SPTR_SIZENESW: sc = SDL_SYSTEM_CURSOR_SIZENESW; break;
        case SPTR_SIZEWE: sc = SDL_SYSTEM_CURSOR_SIZEWE; break;
        case SPTR_SIZENS: sc = SDL_SYSTEM_CURSOR_SIZENS; break;
        case SPTR_ILLEGAL: sc = SDL_SYSTEM_CURSOR_NO; break;
        default: break;
      }
    } else if ((p >> 24) == 2) {
      if (SDL_Cursor* c = imageCursor(static_cast<ULONG>(p) & 0xFFFF)) {
        SDL_SetCursor(c);
        return;
      }
      sc = SDL_SYSTEM_CURSOR_CROSSHAIR;  // an image the host cannot show as a cursor
    }
    // System cursors are created on first use and kept until the destructor frees them.
    SDL_Cursor*& c = cursors_[sc];
    if (!c) c = SDL_CreateSystemCursor(sc);
    if (c) SDL_SetCursor(c);
  }

  // The colour cursor of a registered pointer image, scaled like the window's pixels; made again
  // when the image was registered anew.
  SDL_Cursor* imageCursor(ULONG id) {
    const PointerImage* img = hostPointerImage(id);
    if (!img) return nullptr;
    ImageCursor& ic = imageCursors_[id];
    if (ic.cursor && ic.serial == img->serial) return ic.cursor;
    if (ic.cursor) SDL_FreeCursor(ic.cursor);
    // The entry is emptied right after its cursor is freed, so an early return below cannot leave
    // a dangling pointer for the next call or the destructor.
    ic = ImageCursor{};
    const int s = std::max(1, scale_);
    const int w = static_cast<int>(img->cx) * s, h = static_cast<int>(img->cy) * s;
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Each image pixel becomes an s x s block: at s = 2, output pixel (5, 3) is read from image
    // pixel (2, 1).
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<size_t>(y) * w + x] = img->argb[static_cast<size_t>(y / s) * img->cx + x / s];
    // The surface borrows px instead of copying it, so px has to live until SDL_FreeSurface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    // The hot spot is the centre of its pixel once the image is scaled.
    ic.cursor = SDL_CreateColorCursor(surface, static_cast<int>(img->hotX) * s + s / 2,
                                      static_cast<int>(img->hotY) * s + s / 2);
    ic.serial = img->serial;
    SDL_FreeSurface(surface);
    return ic.cursor;
  }

  void setGrab(bool on) override {
    // SDL is called on a change of state only; repeated requests for the same state do nothing.
    if (on != grab_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    grab_ = on;
  }

  void beep(ULONG) override {
#if SDL_VERSION_ATLEAST(2, 0, 16)
    SDL_FlashWindow(win_, SDL_FLASH_BRIEFLY);
#endif
  }

  void setTitle(const char* t) override { SDL_SetWindowTitle(win_, t ? t : ""); }

  void minimize() override { SDL_MinimizeWindow(win_); }

 private:
  bool resize(LONG cx, LONG cy) {
    cx = std::max<LONG>(64, cx);
    cy = std::max<LONG>(64, cy);
    std::vector<uint32_t> nfb((size_t)cx * cy, 0);
    // Keep what fits, anchored at the lower left like the desktop's coordinates.
    for (LONG y = 0; y < std::min(cy, cy_); ++y)
      memcpy(&nfb[(size_t)(cy - 1 - y) * cx], &fb_[(size_t)(cy_ - 1 - y) * cx_], sizeof(uint32_t) * std::min(cx, cx_));
    // The size fields change after the copy, which still needs the old width and height to find
    // rows in the old buffer.
    fb_.swap(nfb);
    cx_ = cx;
    cy_ = cy;
    // A throwaway variable, since copyToSurface overwrites the rectangle it is given.
    SDL_Rect all{0, 0, static_cast<int>(cx_), static_cast<int>(cy_)};
    if (!copyToSurface(all)) return false;
    SDL_UpdateWindowSurface(win_);
    return true;
  }

  // Copies a rectangle of the framebuffer (top-down desktop pixels) into the window surface,
  // each pixel as a scale x scale block; the rectangle is then in window pixels. The surface is
  // fetched anew each time, since SDL replaces it when the window changes size.
  bool copyToSurface(SDL_Rect& rc) {
    SDL_Surface* surface = SDL_GetWindowSurface(win_);
    if (!surface) return false;
    const int sc = std::max(1, scale_);
    SDL_Rect out{rc.x * sc, rc.y * sc, rc.w * sc, rc.h * sc};
    // The surface can be smaller than the scaled desktop while a size change is still waiting to
    // be handled. With a surface 1000 wide at scale 2, a rectangle at x = 480 and 40 wide becomes
    // 960 and 80, and is cut to 40.
    const int maxW = surface->w - out.x, maxH = surface->h - out.y;
    if (maxW <= 0 || maxH <= 0) return false;
    out.w = std::min(out.w, maxW);
    out.h = std::min(out.h, maxH);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // Both formats keep red, green and blue in the same bits of a 32-bit pixel, so rows can be
    // copied as they are; other formats are converted row by row.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                        surface->format->format == SDL_PIXELFORMAT_RGB888;
    std::vector<uint32_t> row;
    if (sc > 1) row.resize(static_cast<size_t>(out.w));
    for (int y = 0; y < out.h; ++y) {
      // Dividing by sc repeats source rows: at scale 2, output rows 0 and 1 both read the first
      // row of the rectangle.
      const uint32_t* src = fb_.data() + static_cast<size_t>(rc.y + y / sc) * cx_ + rc.x;
      const uint32_t* line = src;
      if (sc > 1) {
        for (int x = 0; x < out.w; ++x) row[static_cast<size_t>(x)] = src[x / sc];
        line = row.data();
      }
      // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond its
      // visible width.
      BYTE* dst = static_cast<BYTE*>(surface->pixels) + static_cast<size_t>(out.y + y) * surface->pitch +
                  static_cast<size_t>(out.x) * surface->format->BytesPerPixel;
      if (direct)
        std::memcpy(dst, line, static_cast<size_t>(out.w) * 4);
      else
        SDL_ConvertPixels(out.w, 1, SDL_PIXELFORMAT_ARGB8888, line, out.w * 4, surface->format->format,
                          dst, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    rc = out;
    return true;
  }

  void mouse(HostEvent& ev, int x, int y) {
    ev.x = x / scale_;
    // On a desktop 800 high at scale 2, window row 0 becomes y = 799 and row 1599 becomes y = 0.
    ev.y = cy_ - 1 - y / scale_;
    // Kept for events that are given no position of their own here: the end of a drop and the
    // releases made up on focus loss.
    lastX_ = ev.x;
    lastY_ = ev.y;
    ev.mods = modsOf(SDL_GetModState());
  }

  bool translate(const SDL_Event& e, HostEvent& ev) {
    ev = HostEvent{};
    switch (e.type) {
      case SDL_QUIT: ev.type = HostEventType::Quit; return true;
      case SDL_MOUSEMOTION:
        ev.type = HostEventType::MouseMove;
        mouse(ev, e.motion.x, e.motion.y);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? HostEventType::ButtonDown : HostEventType::ButtonUp;
        ev.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
        mouse(ev, e.button.x, e.button.y);
        // The bit number is the button number, so left is bit 1 and bit 0 stays unused; the
        // focus-loss loop below relies on this.
        if (ev.type == HostEventType::ButtonDown)
          held_ |= 1u << ev.button;
        else
          held_ &= ~(1u << ev.button);
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        ULONG mods = modsOf(e.key.keysym.mod);
        USHORT vk = mapKey(e.key.keysym.sym);
        // A plain A press is dropped below and returns from SDL_TEXTINPUT as a KeyDown with ch
        // 'a', while Ctrl+A passes through here with vkey 0 and ch 'a'. Space has a virtual key,
        // so it passes here and is skipped in the text. Releases are not filtered.
        ULONG ch = keyChar(e.key.keysym.sym, mods);
        bool down = e.type == SDL_KEYDOWN;
        // Printable keys without Ctrl or Alt arrive as text input instead.
        if (down && !vk && !(mods & (HOSTMOD_CTRL | HOSTMOD_ALT)) && ch) return false;
        ev.type = down ? HostEventType::KeyDown : HostEventType::KeyUp;
        ev.vkey = vk;
        ev.ch = ch;
        ev.mods = mods;
        ev.scan = (ULONG)e.key.keysym.scancode;
        ev.repeat = e.key.repeat != 0;
        return true;
      }
      case SDL_TEXTINPUT: {
        // With Ctrl or Alt held the key came as a key press already (Alt+letter mnemonics
        // would otherwise act twice); AltGr composes text and is neither.
        if (modsOf(SDL_GetModState()) & (HOSTMOD_CTRL | HOSTMOD_ALT)) return false;
        // One text event may carry several characters. Each becomes its own KeyDown; the first in
        // the queue is returned now and nextEvent hands out the rest.
        std::vector<ULONG> cps = hostCodePoints(e.text.text);
        for (ULONG c : cps) {
          if (c == ' ') continue;  // came as VK_SPACE already
          HostEvent k;
          k.type = HostEventType::KeyDown;
          k.ch = c;
          k.mods = modsOf(SDL_GetModState());
          pending_.push_back(k);
        }
        // Happens when the text held nothing but spaces.
        if (pending_.empty()) return false;
        ev = pending_.front();
        pending_.erase(pending_.begin());
        return true;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The division drops a partial pixel: a window 1001 wide at scale 2 gives a desktop of
          // 500. The event then reports cx_ and cy_, which resize has already raised to its
          // minimum of 64.
          if (!resize(e.window.data1 / scale_, e.window.data2 / scale_)) return false;
          ev.type = HostEventType::Resize;
          ev.cx = cx_;
          ev.cy = cy_;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_) {
          // A release the window will never see: end the drag where the pointer was.
          for (int b = 1; b <= 3; ++b)
            if (held_ & (1u << b)) {
              HostEvent up;
              up.type = HostEventType::ButtonUp;
              up.button = b;
              up.x = lastX_;
              up.y = lastY_;
              pending_.push_back(up);
            }
          // Cleared so that a second focus loss does not release the same buttons again. The
          // queued releases are returned from pending_ by nextEvent.
          held_ = 0;
          return false;
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          ev.type = HostEventType::Restored;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(win_);
        return false;
      case SDL_DROPBEGIN:
        // A drop arrives as begin, one event per file, then complete. The paths are gathered in
        // drops_ so that the handler gets the whole batch in one call.
        drops_.clear();
        return false;
      case SDL_DROPFILE:
        if (e.drop.file) {
          drops_.push_back(e.drop.file);
          // SDL allocates the name and leaves freeing it to the receiver; drops_ holds its own
          // copy.
          SDL_free(e.drop.file);
        }
        return false;
      case SDL_DROPCOMPLETE: {
        std::vector<std::string> paths;
        // Swapping empties drops_ before the handler runs, so the batch cannot be delivered twice.
        paths.swap(drops_);
        hostDeliverDrop(paths, POINTL{lastX_, lastY_});
        return false;
      }
      default:
        return false;
    }
  }

  SDL_Window* win_ = nullptr;
  std::vector<uint32_t> fb_;
  LONG cx_ = 0, cy_ = 0;
  int scale_ = 1;
  bool grab_ = false;
  ULONG held_ = 0;  // mouse buttons down, bit per button
  LONG lastX_ = 0, lastY_ = 0;
  // Keyed by SDL_SystemCursor, so pointers that share a shape, such as SPTR_SIZE and SPTR_MOVE,
  // share one cursor.
  std::map<int, SDL_Cursor*> cursors_;
  struct ImageCursor {
    SDL_Cursor* cursor = nullptr;
    ULONG serial = 0;
  };
  std::map<ULONG, ImageCursor> imageCursors_;
  std::vector<std::string> drops_;
  std::vector<HostEvent> pending_;
};

}  // namespace

Host* createSdlHost(LONG cx, LONG cy, int scale) {
  SdlHost* h = new SdlHost();
  if (!h->open(cx, cy, scale)) {
    // The destructor copes with a half-opened host: a null window is skipped and SDL is shut down.
    // The null result lets host() fall back to the headless host; on success the caller owns the
    // object.
    delete h;
    return nullptr;
  }
  return h;
}
