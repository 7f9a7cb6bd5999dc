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
//
// A text box's element is also the page's editable element for that box, the
// one an on-screen keyboard types into: a tap on a box on the canvas focuses
// it, in the tap's own event, which is what makes a browser open its
// keyboard. What comes to it without a key (a keyboard's or an input
// method's text, dictation, a paste) is handed to Qt's box as one
// edit, and the element is then given the box's text and selection again, so
// that the keyboard's suggestions read what the box holds.
(function () {
  "use strict";

  var INVISIBLE = "position:absolute;margin:0;padding:0;border:0;outline:0;overflow:hidden;" +
      "background:transparent;color:transparent;caret-color:transparent;font-size:1px;" +
      "box-shadow:none;appearance:none;-webkit-appearance:none;pointer-events:none;" +
      "user-select:none;-webkit-user-select:none;box-sizing:border-box;";

  // How long an element whose control is gone stays in the tree after the
  // focus has moved: longer than one of the browser's frames.
  var GONE_AFTER_MS = 100;

  // A finger held this long on a text box, and not moved further than
  // FINGER_PX, selects the box's whole text (a pupil's numbers are short,
  // and what is selected is what a paste or the keyboard's text replaces).
  var LONG_PRESS_MS = 500;
  var FINGER_PX = 10;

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
      // Qt makes its canvas editable for the clipboard's events and means
      // to keep the on-screen keyboard shut for it, but sets a property
      // that browsers do not read: the attribute keeps it shut, so that a
      // keyboard opens for a box's element alone.
      canvas.setAttribute("inputmode", "none");
      var root = document.createElement("div");
      root.id = "schoolmath-mirror";
      // The page's checks read the tree the program handed over from here.
      root.schoolmathMirror = this;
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
        element.readOnly = !!model.readOnly;
        mirrorBox(element, model.value || "", model.selection);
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
        // A box's element that takes the focus again shows Qt's selection,
        // whatever the browser left in it.
        var box = textBox(event.target);
        if (box)
          mirrorBox(box, box.schoolmathValue || "", null);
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
      root.addEventListener("beforeinput", function (event) {
        beforeInput(event, canvas);
      });
      root.addEventListener("input", function (event) {
        var box = textBox(event.target);
        if (box && !box.schoolmathComposing)
          reconcile(box);
      });
      root.addEventListener("compositionstart", function (event) {
        var box = textBox(event.target);
        if (box) {
          box.schoolmathComposing = true;
          box.schoolmathCaret = box.selectionStart;
        }
      });
      root.addEventListener("compositionend", function (event) {
        var box = textBox(event.target);
        if (!box)
          return;
        box.schoolmathComposing = false;
        reconcile(box);
      });
      ["drop", "dragover"].forEach(function (type) {
        root.addEventListener(type, function (event) {
          event.preventDefault();
        });
      });
      ["copy", "cut"].forEach(function (type) {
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

  // ---- the text boxes' own text

  function textBox(node) {
    return node && node.dataset && node.dataset.kind === "textbox" && mirror.root && mirror.root.contains(node)
        ? node : null;
  }

  // The element is given the box's text and selection, as Qt holds them;
  // not while an input method composes in it, which the change would end.
  function mirrorBox(element, value, selection) {
    element.schoolmathValue = value;
    element.schoolmathSelection = selection || element.schoolmathSelection;
    if (element.schoolmathComposing)
      return;
    if (element.value !== value)
      element.value = value;
    selection = element.schoolmathSelection;
    if (selection && document.activeElement === element) {
      var start = Math.min(selection[0], value.length), end = Math.min(selection[1], value.length);
      var direction = start !== end && selection[2] === selection[0] ? "backward" : "forward";
      if (element.selectionStart !== start || element.selectionEnd !== end ||
          (start !== end && element.selectionDirection !== direction))
        element.setSelectionRange(start, end, direction);
    }
  }

  // One edit of Qt's box (screen_reader_mirror.h's editFromPage); the
  // element then holds what the box holds.
  function edit(box, action, text, start, end) {
    var method = Module["schoolmathMirrorEdit"];
    if (typeof method !== "function")
      return;
    var after = method(box.dataset.id, action, text || "", start === undefined ? -1 : start,
                       end === undefined ? -1 : end);
    // A box that takes no typing keeps its text, and so does its element.
    var state = after ? JSON.parse(after) : {value: box.schoolmathValue || "", selection: null};
    mirrorBox(box, state.value, state.selection);
  }

  // What the browser has already changed in the element (an edit that could
  // not be stopped: an input method's composition, an autocorrection, a word
  // deleted) is found by its difference from the box's text and handed to
  // the box as the one edit that gives the same text.
  function reconcile(box) {
    var before = box.schoolmathValue || "", now = box.value;
    if (now === before)
      return;
    var caret = typeof box.schoolmathCaret === "number" ? box.schoolmathCaret : before.length;
    box.schoolmathCaret = undefined;
    var start = 0;
    while (start < before.length && start < now.length && before[start] === now[start] && start < caret)
      ++start;
    var tail = 0;
    while (tail < before.length - start && tail < now.length - start &&
           before[before.length - 1 - tail] === now[now.length - 1 - tail])
      ++tail;
    edit(box, "replace", now.substring(start, now.length - tail), start, before.length - tail);
  }

  // The browser's edits of a box's element: those that can be stopped are
  // done to Qt's box instead, those that cannot are taken from the element
  // once they are done (the input event, or the composition's end).
  function beforeInput(event, canvas) {
    var box = textBox(event.target);
    if (!box) {
      event.preventDefault();
      return;
    }
    var type = event.inputType || "";
    if (box.schoolmathComposing || event.isComposing || type === "insertCompositionText")
      return;
    // A key Qt has already been handed (a hardware key, or an on-screen
    // keyboard's Backspace or Enter sent as a key) does not act twice.
    var key = keyHanded;
    var handled = true;
    if (!event.cancelable) {
      handled = false;
    } else if (type === "insertText") {
      if (event.data && event.data !== key)
        edit(box, "insert", event.data);
    } else if (type === "insertLineBreak" || type === "insertParagraph") {
      if (key !== "Enter")
        pressKey(canvas, "Enter", "Enter");
    } else if (type === "deleteContentBackward") {
      if (key !== "Backspace")
        edit(box, "backspace");
    } else if (type === "deleteContentForward") {
      if (key !== "Delete")
        edit(box, "delete");
    } else if (type === "insertFromPaste" || type === "insertFromPasteAsQuotation" ||
               type.indexOf("history") === 0 || type.indexOf("format") === 0) {
      // A paste comes as its paste event (below); undo and redo are Qt's
      // keys; a one-line box has no formatting.
    } else {
      // Any other insertion or deletion (a word replaced by a suggestion, a
      // word deleted) is left to the browser and taken afterwards.
      handled = false;
    }
    if (handled)
      event.preventDefault();
    else
      box.schoolmathCaret = box.selectionStart;
  }

  function pressKey(canvas, key, code) {
    ["keydown", "keyup"].forEach(function (type) {
      canvas.dispatchEvent(new KeyboardEvent(type, {key: key, code: code, bubbles: true, cancelable: true,
                                                    composed: true}));
    });
  }

  // The point of the page (CSS pixels) in Qt's screen pixels.
  function screenPoint(clientX, clientY) {
    var canvas = mirror.canvas, tree = mirror.tree;
    if (!canvas || !tree)
      return null;
    var rect = Element.prototype.getBoundingClientRect.call(canvas);
    var screen = tree.screen || [0, 0, rect.width, rect.height];
    if (!rect.width || !rect.height)
      return null;
    return [screen[0] + (clientX - rect.left) * screen[2] / rect.width,
            screen[1] + (clientY - rect.top) * screen[3] / rect.height];
  }

  // A finger on the canvas. page.js hands its taps to Qt as the mouse's
  // (its pointer events come before the touch's end): when the finger
  // lifts, Qt has put its caret in the box tapped, and the box's element
  // takes the page's focus there and then, inside the touch's own event,
  // where a browser opens its on-screen keyboard for it. A long press
  // selects the box's text. Listened for from the start, ahead of page.js,
  // which keeps the touch's events from everything after it.
  var touch = null;
  function touchStarted(event) {
    touch = null;
    if (event.touches.length !== 1 || !mirror.canvas || event.target !== mirror.canvas)
      return;
    var point = event.touches[0];
    touch = {x: point.clientX, y: point.clientY, time: event.timeStamp, moved: false};
  }
  function touchMoved(event) {
    if (!touch || !event.touches.length)
      return;
    var point = event.touches[0];
    if (Math.hypot(point.clientX - touch.x, point.clientY - touch.y) > FINGER_PX)
      touch.moved = true;
  }
  function touchEnded(event) {
    var tapped = touch;
    touch = null;
    if (!tapped || tapped.moved || event.touches.length || typeof Module["schoolmathMirrorTextBoxAt"] !== "function")
      return;
    var at = screenPoint(tapped.x, tapped.y);
    var id = at ? Module["schoolmathMirrorTextBoxAt"](at[0], at[1]) : "";
    var box = id ? mirror.elements[id] : null;
    if (!box || box.dataset.kind !== "textbox")
      return;
    if (document.activeElement !== box)
      box.focus({preventScroll: true});
    if (event.timeStamp - tapped.time >= LONG_PRESS_MS)
      edit(box, "selectAll");
  }
  window.addEventListener("touchstart", touchStarted, {capture: true, passive: true});
  window.addEventListener("touchmove", touchMoved, {capture: true, passive: true});
  window.addEventListener("touchend", touchEnded, {capture: true, passive: true});
  window.addEventListener("touchcancel", function () { touch = null; }, {capture: true, passive: true});

  // The box being typed stays in sight when an on-screen keyboard opens
  // and shrinks the part of the page that is seen (the visual viewport):
  // where its element lies outside that part, the page is brought round to
  // it, as a browser does for an editable element of its own.
  if (window.visualViewport) {
    window.visualViewport.addEventListener("resize", function () {
      var box = textBox(document.activeElement);
      if (!box)
        return;
      var seen = window.visualViewport, rect = box.getBoundingClientRect();
      if (rect.top < seen.offsetTop || rect.bottom > seen.offsetTop + seen.height ||
          rect.left < seen.offsetLeft || rect.right > seen.offsetLeft + seen.width)
        box.scrollIntoView({block: "center", inline: "nearest"});
    });
  }

  // A paste into a box: its text is handed to Qt's box as one insertion.
  // Taken on the window, before Qt's own listener on the document (which
  // would paste through Qt's clipboard), and before the element would.
  window.addEventListener("paste", function (event) {
    var box = textBox(event.target);
    if (!box)
      return;
    event.stopImmediatePropagation();
    event.preventDefault();
    if (box.readOnly || box.disabled)
      return;
    var text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    if (text)
      edit(box, "insert", text);
  }, true);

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
      // The keyboard's own help is off: what is typed goes in as typed, as
      // on the desktop. Every box, the number boxes too, asks for the text
      // keyboard: a number needs the minus sign, the locale's decimal comma
      // and "e" of an exponent, and no pad has them all (iOS's decimal pad
      // has no minus sign, no pad has "e"), while the text keyboard has
      // them one switch away; the farewell window's box takes Russian text.
      element.setAttribute("autocomplete", "off");
      element.setAttribute("autocorrect", "off");
      element.setAttribute("autocapitalize", "off");
      element.setAttribute("inputmode", "text");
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
  var keyHanded = "";   // the key of the last keydown handed to Qt, until its keyup
  function handKey(event, canvas) {
    if (event.target === canvas)
      return;
    keyHanded = "";
    if (event.isComposing)
      return;
    // An on-screen keyboard or an input method names its keys with code
    // 229: what it types comes as input events, except the keys it names
    // that act rather than type (Enter, Backspace, Delete), which are Qt's
    // keys as a hardware keyboard's are.
    if (event.keyCode === 229 && ["Enter", "Backspace", "Delete"].indexOf(event.key) < 0)
      return;
    var copy = new KeyboardEvent(event.type, {
      key: event.key, code: event.code, location: event.location, repeat: event.repeat,
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey, metaKey: event.metaKey,
      bubbles: true, cancelable: true, composed: true,
    });
    var taken = !canvas.dispatchEvent(copy);
    if (event.type === "keydown")
      keyHanded = event.key;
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
