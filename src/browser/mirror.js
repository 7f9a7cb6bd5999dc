// SPDX-License-Identifier: GPL-3.0-or-later
// The page's tree for screen readers (screen_reader_mirror.cpp hands it over
// as it changes, in the shape mirror_tree.h defines): HTML elements with the
// roles, names and places of the program's windows and controls, laid out
// over the canvas that Qt draws them into. Linked into the program's .js
// after page.js, so that every page that runs the program has it.
//
// The elements are invisible and let every click and touch through to the
// canvas; a screen reader finds them where the controls stand. Keys typed on
// one of them are handed to the canvas, where Qt listens, and are kept from
// the element itself: what a box holds is what Qt says it holds.
(function () {
  "use strict";

  var INVISIBLE = "position:absolute;margin:0;padding:0;border:0;outline:0;overflow:hidden;" +
      "background:transparent;color:transparent;caret-color:transparent;font-size:1px;" +
      "box-shadow:none;appearance:none;-webkit-appearance:none;pointer-events:none;" +
      "user-select:none;-webkit-user-select:none;box-sizing:border-box;";

  // How long an element whose control is gone stays in the tree after the
  // focus has moved: longer than one of the browser's frames.
  var GONE_AFTER_MS = 100;

  var mirror = {
    root: null,
    canvas: null,
    tree: null,
    elements: {},        // by id: the windows, the controls, the task bar's buttons
    focusTaken: "",      // the id of the element the page's focus was last put on
    placing: false,      // the page's focus is being moved from here, not by the pupil
    statusCount: -1,
    alertCount: -1,

    update: function (tree) {
      if (!this.start())
        return;
      this.tree = tree;
      var gone = this.build(tree);
      this.lay();
      // The focus moves first, and what left is taken out a moment later:
      // the browser then tells a screen reader of the focus going from the
      // old window's control into the new window (which the reader names)
      // before it tells of the old control's end. Told the other way round,
      // Orca puts its place into the new window before the focus comes and
      // does not name the window.
      this.follow(tree.focus || "");
      if (gone.length)
        setTimeout(function () {
          // The page's selection (the caret a box leaves behind) inside an
          // element taken out would move to the element around it, and
          // Orca follows such a caret out of the window the focus is in,
          // naming that window again on the next key: it goes first.
          var selection = document.getSelection();
          if (selection && selection.rangeCount && gone.some(function (element) {
            return element.contains(selection.anchorNode);
          }))
            selection.removeAllRanges();
          gone.forEach(function (element) {
            if (element.parentNode)
              element.parentNode.removeChild(element);
          });
        }, GONE_AFTER_MS);
    },

    // The canvas Qt draws into, and the root of the tree just after it.
    start: function () {
      if (this.root && this.root.isConnected)
        return true;
      var canvas = Module["schoolmathPage"].canvas();
      if (!canvas || !canvas.parentNode)
        return false;
      this.canvas = canvas;
      var root = document.createElement("div");
      root.id = "schoolmath-mirror";
      root.setAttribute("style", INVISIBLE + "left:0;top:0;width:0;height:0;z-index:1;");
      canvas.parentNode.insertBefore(root, canvas.nextSibling);
      this.root = root;
      this.elements = {};
      this.listen(root, canvas);
      return true;
    },

    build: function (tree) {
      var wanted = {};
      var order = [];
      var self = this;
      (tree.windows || []).forEach(function (window) {
        // Each dialog stands in a plain element of its own, which is what
        // goes when the window goes: a dialog taken out beside the one that
        // holds the focus is taken by Orca for that one, recreated, and Orca
        // then moves its place on without a word.
        var frame = self.element("frame:" + window.id, "frame", {place: window.place}, wanted);
        // A dialog without a control to take the focus (the help) has the
        // focus itself, and a screen reader reads its texts as its content:
        // its description is then its own alone, so that nothing is read twice.
        var readsTexts = window.readsTexts && window.controls.some(function (control) {
          return control.kind === "button" || control.kind === "textbox";
        });
        var inFrame = Object.assign({}, window, {place: [0, 0, window.place[2], window.place[3]],
                                                 readsTexts: readsTexts});
        var dialog = self.element(window.id, "dialog", inFrame, wanted);
        arrange(frame, [dialog]);
        dialog.setAttribute("aria-modal", "false");
        dialog.tabIndex = -1;
        var children = window.controls.map(function (control) {
          return self.element(control.id, control.kind, control, wanted);
        });
        if (readsTexts)
          children.push(describe(dialog, children, window.description));
        else
          attribute(dialog, "aria-describedby", "");
        arrange(dialog, children);
        order.push(frame);
      });
      var status = this.live("status", tree.status, "statusCount", wanted);
      if (status)
        order.push(status);
      if (tree.taskBar) {
        var bar = this.element("taskbar", "toolbar", tree.taskBar, wanted);
        arrange(bar, tree.taskBar.buttons.map(function (button) {
          return self.element(button.id, "taskbutton", button, wanted);
        }));
        order.push(bar);
      }
      var alert = this.live("alert", tree.alert, "alertCount", wanted);
      if (alert)
        order.push(alert);
      var gone = [];
      for (var id in this.elements) {
        if (!wanted[id]) {
          gone.push(this.elements[id]);
          delete this.elements[id];
        }
      }
      arrange(this.root, order);
      return gone;
    },

    // One element, made once and then kept up to date: its kind decides its
    // tag and role, its name, description and state are set as they change.
    element: function (id, kind, model, wanted) {
      wanted[id] = true;
      var element = this.elements[id];
      if (!element || element.dataset.kind !== kind) {
        if (element && element.parentNode)
          element.parentNode.removeChild(element);
        element = make(kind);
        element.dataset.id = id;
        element.dataset.kind = kind;
        this.elements[id] = element;
        // What a screen reader presses (its click): the control's own
        // listener, so that nothing else reads as clickable.
        if (kind === "button" || kind === "taskbutton" || kind === "textbox")
          element.addEventListener("click", pressed);
      }
      var name = model.name || "";
      if (kind === "button" || kind === "taskbutton" || kind === "text") {
        setText(element, name);
      } else {
        attribute(element, "aria-label", name);
      }
      attribute(element, "aria-description", kind === "dialog" && model.readsTexts ? "" : model.description || "");
      if (kind === "textbox") {
        if (element.value !== model.value)
          element.value = model.value;
        element.readOnly = !!model.readOnly;
      }
      if (kind === "button" || kind === "textbox")
        element.disabled = !!model.disabled;
      if (kind === "taskbutton") {
        attribute(element, "aria-pressed", model.pressed ? "true" : "false");
        attribute(element, "aria-description", model.description || "");
      }
      element.dataset.place = (model.place || []).join(",");
      return element;
    },

    // A live region: a result (status) or a fault notice (alert). Each new
    // telling is a new element in it, so that the same words told again are
    // spoken again.
    live: function (role, said, countKey, wanted) {
      var id = role;
      wanted[id] = true;
      var region = this.elements[id];
      if (!said) {
        this[countKey] = -1;
        if (role === "alert") {
          // The notice is gone: so is its alert.
          if (region && region.parentNode)
            region.parentNode.removeChild(region);
          delete this.elements[id];
          return null;
        }
        // The status region stands ready, empty, for the next result.
        if (region)
          region.textContent = "";
        return region || this.make(role, id);
      }
      if (role === "alert" && region && said.count !== this[countKey]) {
        // An alert is spoken when it appears: a new notice, a new element.
        if (region.parentNode)
          region.parentNode.removeChild(region);
        delete this.elements[id];
        region = null;
      }
      region = region || this.make(role, id);
      if (said.count !== this[countKey]) {
        this[countKey] = said.count;
        var words = document.createElement("div");
        words.textContent = said.text;
        region.textContent = "";
        region.appendChild(words);
      }
      region.dataset.place = (said.place || []).join(",");
      return region;
    },

    make: function (role, id) {
      var region = document.createElement("div");
      region.setAttribute("role", role);
      region.setAttribute("style", INVISIBLE);
      region.dataset.id = id;
      region.dataset.kind = role;
      this.elements[id] = region;
      return region;
    },

    // Every element over its control's place on the canvas, in CSS pixels
    // of the page: the places are Qt's screen pixels, and the canvas may be
    // drawn scaled.
    lay: function () {
      var tree = this.tree;
      if (!tree || !this.root)
        return;
      var canvas = this.canvas;
      var shown = canvas.isConnected && Element.prototype.getClientRects.call(canvas).length > 0 &&
          getComputedStyle(canvas).visibility !== "hidden";
      this.root.style.display = shown ? "" : "none";
      if (!shown)
        return;
      // Where the canvas stands in the page as drawn, scaled or not (the
      // page's runtime gives Qt the canvas's own size through the canvas's
      // getBoundingClientRect, and fits the canvas each time it is asked).
      var rect = Element.prototype.getBoundingClientRect.call(canvas);
      var parent = this.root.offsetParent || document.documentElement;
      var origin = parent === document.body || parent === document.documentElement
          ? {left: -window.scrollX, top: -window.scrollY}
          : parent.getBoundingClientRect();
      var screen = tree.screen || [0, 0, rect.width, rect.height];
      var sx = screen[2] > 0 ? rect.width / screen[2] : 1;
      var sy = screen[3] > 0 ? rect.height / screen[3] : 1;
      setPlace(this.root, [rect.left - origin.left - (parent.clientLeft || 0),
                           rect.top - origin.top - (parent.clientTop || 0), rect.width, rect.height], 1, 1);
      for (var id in this.elements) {
        var element = this.elements[id];
        var place = element.dataset.place ? element.dataset.place.split(",").map(Number) : null;
        if (place && place.length === 4)
          setPlace(element, place, sx, sy);
        else
          setPlace(element, [0, 0, 1, 1], 1, 1);
      }
    },

    // The page's focus goes where Qt's is, when Qt's moves, or when the page
    // has lost its focus to the canvas or to nothing. Where a screen reader
    // has put it on another of the tree's elements since, it stays there.
    follow: function (id) {
      var target = id ? this.elements[id] : null;
      var active = document.activeElement;
      var lost = !active || active === document.body || active === this.canvas;
      var ours = lost || this.root.contains(active);
      var moved = id !== this.focusTaken;
      this.focusTaken = id;
      if (!target || !(moved ? ours : lost) || active === target)
        return;
      this.placing = true;
      try {
        target.focus({preventScroll: true});
      } finally {
        this.placing = false;
      }
    },

    listen: function (root, canvas) {
      var self = this;
      root.addEventListener("focusin", function (event) {
        if (self.placing)
          return;
        var id = idOf(event.target);
        if (!id || id === self.focusTaken || id.indexOf("taskbar") === 0)
          return;
        self.focusTaken = id;
        call("schoolmathMirrorFocus", id);
      });
      ["keydown", "keyup"].forEach(function (type) {
        root.addEventListener(type, function (event) {
          handKey(event, canvas);
        });
      });
      ["beforeinput", "drop", "dragover"].forEach(function (type) {
        root.addEventListener(type, function (event) {
          event.preventDefault();
        });
      });
      ["copy", "cut", "paste"].forEach(function (type) {
        root.addEventListener(type, function (event) {
          handClipboard(event, canvas);
        });
      });
      // A click on the canvas gives the page's focus to it: it comes back
      // to the element of the control that has Qt's focus.
      canvas.addEventListener("focus", function () {
        setTimeout(function () {
          if (self.tree && document.activeElement === canvas) {
            self.focusTaken = "";
            self.follow(self.tree.focus || "");
          }
        }, 0);
      });
      window.addEventListener("resize", function () { self.lay(); });
      if (typeof ResizeObserver === "function")
        new ResizeObserver(function () { self.lay(); }).observe(canvas);
    },
  };

  function pressed(event) {
    event.preventDefault();
    call("schoolmathMirrorPress", event.currentTarget.dataset.id);
  }

  function make(kind) {
    var element;
    switch (kind) {
    case "button":
    case "taskbutton":
      element = document.createElement("button");
      element.type = "button";
      break;
    case "textbox":
      element = document.createElement("input");
      element.type = "text";
      element.autocomplete = "off";
      element.spellcheck = false;
      break;
    case "image":
      element = document.createElement("div");
      element.setAttribute("role", "img");
      break;
    case "dialog":
    case "toolbar":
      element = document.createElement("div");
      element.setAttribute("role", kind);
      break;
    default:
      element = document.createElement("div");
    }
    element.setAttribute("style", INVISIBLE);
    return element;
  }

  // A window that is read as it opens (the prompt, the help, the farewell):
  // its texts, then its description, are its description, as a desktop
  // screen reader reads a dialog's texts. The description itself stands in
  // a hidden element of the dialog, where only the reference reaches it.
  function describe(dialog, children, description) {
    var holder = dialog.querySelector(":scope > [data-kind=description]");
    if (!holder) {
      holder = document.createElement("div");
      holder.hidden = true;
      holder.dataset.kind = "description";
    }
    holder.id = elementId(dialog.dataset.id + "/description");
    setText(holder, description);
    var ids = children.filter(function (child) {
      return child.dataset.kind === "text";
    }).map(function (text) {
      text.id = elementId(text.dataset.id);
      return text.id;
    });
    if (description)
      ids.push(holder.id);
    attribute(dialog, "aria-describedby", ids.join(" "));
    attribute(dialog, "aria-description", "");
    return holder;
  }

  function elementId(id) {
    return "schoolmath-mirror-" + id.replace(/[^A-Za-z0-9_-]/g, "-");
  }

  // A text changed in place (the clock's every second): its node stays, so
  // that a screen reader is told of new words, not of an element gone and
  // another come.
  function setText(element, text) {
    var node = element.firstChild;
    if (node && node.nodeType === Node.TEXT_NODE && !node.nextSibling) {
      if (node.data !== text)
        node.data = text;
    } else if (element.textContent !== text) {
      element.textContent = text;
    }
  }

  function attribute(element, name, value) {
    if (value === "" || value === null || value === undefined) {
      if (element.hasAttribute(name))
        element.removeAttribute(name);
    } else if (element.getAttribute(name) !== value) {
      element.setAttribute(name, value);
    }
  }

  // Puts `children` first in `parent`, in that order, moving only what is
  // out of place (a moved element would lose the page's focus); what else
  // the parent holds is left after them, to be taken out by the caller.
  function arrange(parent, children) {
    for (var i = 0; i < children.length; ++i) {
      if (parent.children[i] !== children[i])
        parent.insertBefore(children[i], parent.children[i] || null);
    }
  }

  function setPlace(element, place, sx, sy) {
    var style = element.style;
    var left = place[0] * sx + "px", top = place[1] * sy + "px";
    var width = Math.max(1, place[2] * sx) + "px", height = Math.max(1, place[3] * sy) + "px";
    if (style.left !== left) style.left = left;
    if (style.top !== top) style.top = top;
    if (style.width !== width) style.width = width;
    if (style.height !== height) style.height = height;
  }

  function idOf(node) {
    while (node && node.dataset && !node.dataset.id)
      node = node.parentNode;
    return node && node.dataset ? node.dataset.id : "";
  }

  function call(name, argument) {
    var method = Module[name];
    if (typeof method === "function")
      method(argument);
  }

  // A key on one of the elements is Qt's: the same key is handed to the
  // canvas. What the element would do with it itself (type into a box, press
  // a button) is stopped; a key that neither Qt nor an element takes (the
  // browser's own) goes on to the browser.
  function handKey(event, canvas) {
    if (event.target === canvas || event.isComposing)
      return;
    var copy = new KeyboardEvent(event.type, {
      key: event.key, code: event.code, location: event.location, repeat: event.repeat,
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey, metaKey: event.metaKey,
      bubbles: true, cancelable: true, composed: true,
    });
    var taken = !canvas.dispatchEvent(copy);
    var plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    var elementsOwn = plain && event.key !== "Tab" && !/^F\d+$/.test(event.key);
    if (taken || elementsOwn)
      event.preventDefault();
    event.stopPropagation();
  }

  // Qt takes the clipboard's events on the document in Chromium and on the
  // canvas elsewhere: there they are handed on to it with the same data.
  function handClipboard(event, canvas) {
    if (window.chrome !== undefined || typeof ClipboardEvent !== "function")
      return;
    var copy = new ClipboardEvent(event.type, {
      clipboardData: event.clipboardData, bubbles: true, cancelable: true,
    });
    if (!canvas.dispatchEvent(copy))
      event.preventDefault();
    event.stopPropagation();
  }

  Module["schoolmathMirror"] = mirror;
})();
