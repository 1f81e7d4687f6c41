// The page's side of the web backend: the window drawn as elements, fitted to
// the viewport, the queue of input that the C++ loop waits on, presenting, and
// the error box. The C++ side reaches it through platform/web/web_page_bridge.cpp.

var DansePage = {
  // What the page's input left for the C++ loop, oldest first: a button's
  // index, or the repaint event; the program numbers the events (openWindow).
  events: [],
  eventCodes: null,
  wake: null,  // resolves the loop's wait when an event comes
  window: null,
  client: null,
  canvas: null,
  context: null,
  titleIcon: null,
  status: null,
  image: null,  // the client's pixels as the canvas sees them, over the program's memory
  imageAt: 0,
  buttons: [],
  naturalSize: null,  // the window with its frame at scale 1, in CSS pixels
  // The screen's pixels per CSS pixel the program draws at: the sizes it
  // gives are in the screen's pixels, the page lays them out this many times fewer.
  ratio: 1,
  toldPixelsPerInch: 96,  // the density the program was last told of
  pressing: false,
  busy: false,
  // The program's address, read while its script runs: the program's path.
  scriptUrl: (typeof document != "undefined" && document.currentScript) ? document.currentScript.src : "danse.js",

  // What a screen reader is told once a press has drawn and is over.
  EndedText: "Danse terminée.",
  // Room kept around a window scaled down to fit, so that its rounded edges never reach a scroll bar.
  FitMargin: 4,

  push(event) {
    // A repaint already waiting covers another one.
    if (event == DansePage.eventCodes.repaint && DansePage.events.includes(event)) return;
    DansePage.events.push(event);
    if (DansePage.wake) {
      const wake = DansePage.wake;
      DansePage.wake = null;
      wake();
    }
  },

  takeEvent() {
    return DansePage.events.length ? DansePage.events.shift() : DansePage.eventCodes.none;
  },

  nextEvent() {
    if (DansePage.events.length) return Promise.resolve(DansePage.events.shift());
    return new Promise((resolve) => {
      DansePage.wake = () => resolve(DansePage.events.shift());
    });
  },

  cssColor(rgb) {
    return "#" + (rgb & 0xFFFFFF).toString(16).padStart(6, "0");
  },

  // The screen's density as the program counts it: 96 times devicePixelRatio.
  pixelsPerInch() {
    return Math.round(devicePixelRatio * 96);
  },

  // A length the program gives in the screen's pixels, in CSS pixels.
  css(pixels) {
    return pixels / DansePage.ratio + "px";
  },

  // The frame that index.html's CSS draws with, as the program gives it.
  applyFrame(frame) {
    const style = document.documentElement.style;
    for (const side of ["left", "right", "top", "bottom"]) style.setProperty("--danse-frame-" + side, DansePage.css(frame[side]));
  },

  // The colours likewise.
  applyColors(colors) {
    const style = document.documentElement.style;
    // darkShadow is --danse-dark-shadow, and so on.
    for (const name of Object.keys(colors)) {
      const property = "--danse-" + name.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase());
      style.setProperty(property, DansePage.cssColor(colors[name]));
    }
  },

  // The window: a frame with the icon and caption above the client area,
  // which is the canvas with the buttons laid over it; a region for screen
  // readers, with the status line they are told the end of a press on.
  openWindow({caption, width, height, background, frame, colors, events, pixelsPerInch}) {
    DansePage.eventCodes = events;
    DansePage.ratio = pixelsPerInch / 96;
    DansePage.applyFrame(frame);
    DansePage.applyColors(colors);
    document.title = caption;
    const view = document.createElement("div");
    view.className = "danse-window";
    view.setAttribute("role", "region");
    view.setAttribute("aria-labelledby", "danse-window-caption");
    const status = document.createElement("div");
    status.className = "danse-status";
    status.setAttribute("role", "status");
    view.append(DansePage.titleBar(caption), DansePage.clientArea(width, height, background), status);
    DansePage.holder().append(view);
    DansePage.window = view;
    DansePage.status = status;
    DansePage.sizeClient(width, height, frame);
    DansePage.fit();
    window.addEventListener("resize", () => {
      DansePage.fit();
      DansePage.densityChanged();
      // A zoom may tell its new size before its new ratio (seen in Chromium's emulated screens,
      // whose ratio reaches no query): asked again at the next frame, the ratio has settled.
      requestAnimationFrame(() => DansePage.densityChanged());
    });
    DansePage.watchDensity();
    window.addEventListener("pageshow", (event) => {
      if (event.persisted) DansePage.showAgain();
    });
    DansePage.keepForOffline();
  },

  // The site's service worker (sw.js, beside the page), once the program runs: it then
  // takes the page's files again, which a first visit should not wait for. A browser
  // without one, or a page opened from the disk, works as before and says nothing.
  keepForOffline() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js", {updateViaCache: "none"}).catch(() => {});
  },

  titleBar(caption) {
    const bar = document.createElement("div");
    bar.className = "danse-title";
    const icon = document.createElement("img");
    icon.className = "danse-title-icon";
    icon.alt = "";
    const text = document.createElement("span");
    text.id = "danse-window-caption";
    text.textContent = caption;
    bar.append(icon, text);
    DansePage.titleIcon = icon;
    return bar;
  },

  clientArea(width, height, background) {
    const client = document.createElement("div");
    client.className = "danse-client";
    client.style.background = DansePage.cssColor(background);
    const canvas = document.createElement("canvas");
    canvas.setAttribute("aria-hidden", "true");
    // A browser keeps a canvas's pixels through zooms, resizes, hidden tabs and
    // the back-forward cache; only a lost context comes back blank.
    canvas.addEventListener("contextrestored", () => DansePage.push(DansePage.eventCodes.repaint));
    client.append(canvas);
    DansePage.client = client;
    DansePage.canvas = canvas;
    DansePage.context = canvas.getContext("2d", {alpha: false});
    return client;
  },

  // The client area's size: the canvas has all its pixels, the page shows them at one a screen pixel.
  sizeClient(width, height, frame) {
    const client = DansePage.client;
    const canvas = DansePage.canvas;
    client.style.width = DansePage.css(width);
    client.style.height = DansePage.css(height);
    canvas.style.width = DansePage.css(width);
    canvas.style.height = DansePage.css(height);
    canvas.width = width;
    canvas.height = height;
    DansePage.naturalSize = {width: (width + frame.left + frame.right) / DansePage.ratio,
                             height: (height + frame.top + frame.bottom) / DansePage.ratio};
  },

  // Tells the program when devicePixelRatio changes (a zoom, a window moved to
  // another screen), once for each new ratio: a query on the present ratio
  // stops matching, and a zoom resizes the viewport too (where an emulated
  // screen's change reaches no query).
  watchDensity() {
    DansePage.toldPixelsPerInch = DansePage.pixelsPerInch();
    const query = matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
    query.addEventListener("change", () => DansePage.densityChanged(), {once: true});
  },

  densityChanged() {
    if (DansePage.pixelsPerInch() == DansePage.toldPixelsPerInch) return;
    DansePage.push(DansePage.eventCodes.density);
    DansePage.watchDensity();
  },

  // The window at another density: the canvas anew at the client's new size
  // (blank: the program presents it at once), the frame laid out again.
  setDensity(width, height, frame, pixelsPerInch) {
    DansePage.ratio = pixelsPerInch / 96;
    DansePage.applyFrame(frame);
    DansePage.sizeClient(width, height, frame);
    DansePage.fit();
  },

  // Where the page puts the window: its element "danse", made if it has none.
  holder() {
    let holder = document.getElementById("danse");
    if (!holder) {
      holder = document.body.appendChild(document.createElement("div"));
      holder.id = "danse";
    }
    return holder;
  },

  // The window and its box at their natural size where the viewport has room,
  // else scaled down as a whole to fit it: nothing out of reach on a phone. The
  // window is centred on whole device pixels, where its canvas shows each of its
  // pixels crisp at scale 1.
  fit() {
    const room = document.documentElement;
    const {width, height} = DansePage.naturalSize;
    let scale = 1;
    if (width > room.clientWidth || height > room.clientHeight) {
      const margin = 2 * DansePage.FitMargin;
      // Never nothing, whatever a viewport of no size says.
      scale = Math.max(0.05, Math.min((room.clientWidth - margin) / width, (room.clientHeight - margin) / height));
    }
    room.style.setProperty("--danse-scale", String(scale));
    const centred = (roomSize, size) => Math.max(0, Math.round((roomSize - size * scale) / 2 * devicePixelRatio)) /
                                        devicePixelRatio;
    // The holder takes the room the window shows in, which its scale does not change.
    Object.assign(DansePage.window.parentElement.style, {
      left: centred(room.clientWidth, width) + "px", top: centred(room.clientHeight, height) + "px",
      width: width * scale + "px", height: height * scale + "px",
    });
  },

  // The icon, in the canvas's byte order, as the favicon and in the title bar.
  setIcon(pixels, width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const bytes = new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + width * height * 4));
    canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
    const address = canvas.toDataURL("image/png");
    let link = document.querySelector("link[rel~='icon']");
    if (!link) {
      link = document.createElement("link");
      link.rel = "icon";
      document.head.append(link);
    }
    link.href = address;
    if (DansePage.titleIcon) DansePage.titleIcon.src = address;
  },

  // The client's pixels, already in the canvas's byte order, as an image over
  // the program's memory: made again only when the memory has grown (its
  // buffer is then another) or the client has another size.
  imageOver(pixels, width, height) {
    let image = DansePage.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || DansePage.imageAt !== pixels || image.width !== width ||
        image.height !== height) {
      image = DansePage.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                              width, height);
      DansePage.imageAt = pixels;
    }
    return image;
  },

  // Puts a rectangle of the client's pixels on the canvas straight from the program's memory.
  present(pixels, width, height, left, top, rectWidth, rectHeight) {
    DansePage.context.putImageData(DansePage.imageOver(pixels, width, height), 0, 0, left, top, rectWidth, rectHeight);
    if (DansePage.pressing && !DansePage.busy) DansePage.setBusy(true);
  },

  // WebKit shows a canvas that comes back from the back-forward cache blank,
  // though it kept its pixels: they are put back as they are, which changes none.
  showAgain() {
    const canvas = DansePage.canvas;
    if (!DansePage.image) return;
    DansePage.context.putImageData(DansePage.imageOver(DansePage.imageAt, canvas.width, canvas.height), 0, 0);
  },

  // Resolves once the browser has painted what was put on the canvas: the
  // frame callback runs before the paint, a task queued from it after. That
  // task is a timer, which no engine holds back when it is set outside a
  // timer, where a port's message takes WebKit some 3 ms to deliver, idle or
  // not, on every frame. A hidden page paints nothing, runs no frame callbacks
  // and holds timers back: a message alone,
  // also when the page is hidden while it waits for its frame.
  painted() {
    return new Promise((resolve) => {
      let settled = false;
      const settle = () => {
        if (settled) return;
        settled = true;
        document.removeEventListener("visibilitychange", hidden);
        resolve();
      };
      const message = () => {
        const channel = new MessageChannel();
        channel.port1.onmessage = settle;
        channel.port2.postMessage(0);
      };
      const hidden = () => {
        if (document.visibilityState == "hidden") message();
      };
      if (document.visibilityState == "hidden") {
        message();
        return;
      }
      document.addEventListener("visibilitychange", hidden);
      requestAnimationFrame(() => setTimeout(settle, 0));
    });
  },

  // A press that draws makes the window busy for screen readers until it is over.
  pressStarted() {
    DansePage.pressing = true;
  },

  pressEnded() {
    DansePage.pressing = false;
    if (!DansePage.busy) return;
    DansePage.setBusy(false);
    DansePage.status.textContent = DansePage.EndedText;
  },

  setBusy(busy) {
    DansePage.busy = busy;
    if (busy) {
      DansePage.window.setAttribute("aria-busy", "true");
      // Cleared, so that the same words at the end are news again.
      DansePage.status.textContent = "";
    } else {
      DansePage.window.removeAttribute("aria-busy");
    }
  },

  // A caption kept inside its button whatever the font's size (a reader's
  // minimum font size, say): shrunk as a whole where it would overflow.
  fitCaption(button, caption) {
    const fit = () => {
      // The bevel's inner edge takes a pixel on each side.
      const roomWidth = button.clientWidth - 2;
      const roomHeight = button.clientHeight - 2;
      const scale = Math.min(1, roomWidth / caption.offsetWidth, roomHeight / caption.offsetHeight);
      caption.style.setProperty("--danse-caption-scale", String(scale));
    };
    // The caption's box changes with the font loading and with the font's size; the transform leaves it be.
    new ResizeObserver(fit).observe(caption);
  },

  captionedButton(caption) {
    const button = document.createElement("button");
    button.type = "button";
    const text = document.createElement("span");
    text.className = "danse-caption";
    text.textContent = caption;
    button.append(text);
    DansePage.fitCaption(button, text);
    return button;
  },

  addButton(left, top, width, height, caption, fontName, fontPixels) {
    const button = DansePage.captionedButton(caption);
    button.className = "danse-button";
    DansePage.styleButton(button, left, top, width, height, fontName, fontPixels);
    const index = DansePage.buttons.length;
    button.addEventListener("click", () => DansePage.push(index));
    DansePage.client.append(button);
    DansePage.buttons.push(button);
    return index;
  },

  focusButton(index) {
    DansePage.buttons[index].focus();
  },

  placeButton(index, left, top, width, height, fontName, fontPixels) {
    DansePage.styleButton(DansePage.buttons[index], left, top, width, height, fontName, fontPixels);
  },

  // Bounds and font in the screen's pixels, laid out in CSS pixels: the
  // browser draws the caption at the screen's own resolution.
  styleButton(button, left, top, width, height, fontName, fontPixels) {
    const css = DansePage.css;
    Object.assign(button.style, {
      left: css(left), top: css(top), width: css(width), height: css(height),
      fontFamily: '"' + fontName + '", sans-serif', fontSize: css(fontPixels),
    });
  },

  errorIcon() {
    const icon = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    icon.setAttribute("class", "danse-box-icon");
    icon.setAttribute("width", "32");
    icon.setAttribute("height", "32");
    icon.setAttribute("viewBox", "0 0 32 32");
    icon.setAttribute("aria-hidden", "true");
    icon.innerHTML = '<circle cx="16" cy="16" r="15" fill="#d42020" stroke="#801010"/>' +
                     '<path d="M10 10 L22 22 M22 10 L10 22" stroke="#fff" stroke-width="3.5" ' +
                     'stroke-linecap="round"/>';
    return icon;
  },

  // Whatever is clicked or tapped while the box is open, OK keeps the focus,
  // so that Enter and Space still close the box.
  keepFocus(dialog, ok) {
    const away = (event) => {
      if (!ok.contains(event.target)) event.preventDefault();  // a press's default is to move the focus
    };
    const back = () => {
      if (dialog.open && document.activeElement !== ok) ok.focus();
    };
    document.addEventListener("mousedown", away, true);
    // Whatever moved it all the same (a tap on a screen without mouse events, say).
    document.addEventListener("focusin", back, true);
    dialog.addEventListener("focusout", () => queueMicrotask(back));
    return () => {
      document.removeEventListener("mousedown", away, true);
      document.removeEventListener("focusin", back, true);
    };
  },

  // The modal error box; resolves once it is closed, by OK, Enter or Escape.
  showError(title, text) {
    // A dance that failed is not one that ended: the box says what happened.
    if (DansePage.busy) DansePage.setBusy(false);
    return new Promise((resolve) => {
      const before = document.activeElement;
      const dialog = document.createElement("dialog");
      dialog.className = "danse-box";
      dialog.setAttribute("aria-labelledby", "danse-box-title");
      dialog.setAttribute("aria-describedby", "danse-box-text");
      const heading = document.createElement("div");
      heading.className = "danse-title";
      heading.id = "danse-box-title";
      heading.textContent = title;
      const body = document.createElement("div");
      body.className = "danse-box-body";
      const message = document.createElement("p");
      message.id = "danse-box-text";
      message.className = "danse-box-text";
      message.textContent = text;
      body.append(DansePage.errorIcon(), message);
      const buttons = document.createElement("div");
      buttons.className = "danse-box-buttons";
      const ok = DansePage.captionedButton("OK");
      ok.addEventListener("click", () => dialog.close());
      buttons.append(ok);
      dialog.append(heading, body, buttons);
      const release = DansePage.keepFocus(dialog, ok);
      dialog.addEventListener("close", () => {
        release();
        dialog.remove();
        if (before && before.focus) before.focus();
        resolve();
      });
      document.body.append(dialog);
      dialog.showModal();
      ok.focus();
    });
  },
};
