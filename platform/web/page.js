// The page's side of the web backend: the window drawn as elements, the
// queue of input that the C++ loop waits on, presenting, and the error box.
// The C++ side reaches it through platform/web/page_bridge.cpp.

var DansePage = {
  // What the page's input left for the C++ loop, oldest first: a button's
  // index, or RepaintEvent.
  events: [],
  wake: null,  // resolves the loop's wait when an event comes
  window: null,
  client: null,
  canvas: null,
  context: null,
  image: null,  // the client's pixels as the canvas sees them, over the program's memory
  imageAt: 0,
  buttons: [],
  // The program's address, read while its script runs: the program's path.
  scriptUrl: (typeof document != "undefined" && document.currentScript) ? document.currentScript.src : "danse.js",

  RepaintEvent: -2,
  NoEvent: -1,

  push(event) {
    // A repaint already waiting covers another one.
    if (event == DansePage.RepaintEvent && DansePage.events.includes(event)) return;
    DansePage.events.push(event);
    if (DansePage.wake) {
      const wake = DansePage.wake;
      DansePage.wake = null;
      wake();
    }
  },

  takeEvent() {
    return DansePage.events.length ? DansePage.events.shift() : DansePage.NoEvent;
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

  // The window: a frame with the icon and caption above the client area,
  // which is the canvas with the buttons laid over it.
  openWindow(caption, width, height, rgb) {
    document.title = caption;
    const frame = document.createElement("div");
    frame.className = "danse-window";
    const bar = document.createElement("div");
    bar.className = "danse-title";
    const icon = document.createElement("img");
    icon.className = "danse-title-icon";
    icon.alt = "";
    const text = document.createElement("span");
    text.textContent = caption;
    bar.append(icon, text);
    const client = document.createElement("div");
    client.className = "danse-client";
    client.style.width = width + "px";
    client.style.height = height + "px";
    client.style.background = DansePage.cssColor(rgb);
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.setAttribute("aria-hidden", "true");
    client.append(canvas);
    frame.append(bar, client);
    (document.getElementById("danse") || document.body).append(frame);
    DansePage.window = frame;
    DansePage.client = client;
    DansePage.canvas = canvas;
    DansePage.context = canvas.getContext("2d", {alpha: false});
    DansePage.titleIcon = icon;

    // What brings a desktop window's repaint: shown again, or resized.
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState == "visible") DansePage.push(DansePage.RepaintEvent);
    });
    window.addEventListener("resize", () => DansePage.push(DansePage.RepaintEvent));
    window.addEventListener("pageshow", (event) => {
      if (event.persisted) DansePage.push(DansePage.RepaintEvent);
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

  // Puts a rectangle of the client's pixels, already in the canvas's byte
  // order, straight from the program's memory: the image over that memory is
  // made again only when the memory has grown (its buffer is then another).
  present(pixels, width, height, left, top, rectWidth, rectHeight) {
    let image = DansePage.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || DansePage.imageAt !== pixels) {
      image = DansePage.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                              width, height);
      DansePage.imageAt = pixels;
    }
    DansePage.context.putImageData(image, 0, 0, left, top, rectWidth, rectHeight);
  },

  // Resolves once the browser has painted what was put on the canvas: the
  // frame callback runs before the paint, the message after it. A hidden
  // page paints nothing and runs no frame callbacks: the message alone.
  painted() {
    return new Promise((resolve) => {
      const hop = () => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
      };
      if (document.visibilityState == "hidden") hop();
      else requestAnimationFrame(hop);
    });
  },

  addButton(left, top, width, height, caption, fontName, fontPixels) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "danse-button";
    button.textContent = caption;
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

  styleButton(button, left, top, width, height, fontName, fontPixels) {
    Object.assign(button.style, {
      left: left + "px", top: top + "px", width: width + "px", height: height + "px",
      fontFamily: '"' + fontName + '", sans-serif', fontSize: fontPixels + "px",
    });
  },

  // The modal error box; resolves once it is closed, by OK, Enter or Escape.
  showError(title, text) {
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
      const icon = document.createElementNS("http://www.w3.org/2000/svg", "svg");
      icon.setAttribute("class", "danse-box-icon");
      icon.setAttribute("width", "32");
      icon.setAttribute("height", "32");
      icon.setAttribute("viewBox", "0 0 32 32");
      icon.setAttribute("aria-hidden", "true");
      icon.innerHTML = '<circle cx="16" cy="16" r="15" fill="#d42020" stroke="#801010"/>' +
                       '<path d="M10 10 L22 22 M22 10 L10 22" stroke="#fff" stroke-width="3.5" ' +
                       'stroke-linecap="round"/>';
      const message = document.createElement("p");
      message.id = "danse-box-text";
      message.className = "danse-box-text";
      message.textContent = text;
      body.append(icon, message);
      const buttons = document.createElement("div");
      buttons.className = "danse-box-buttons";
      const ok = document.createElement("button");
      ok.type = "button";
      ok.textContent = "OK";
      ok.addEventListener("click", () => dialog.close());
      buttons.append(ok);
      dialog.append(heading, body, buttons);
      dialog.addEventListener("close", () => {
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
