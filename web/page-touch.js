// Touch on the demo's canvas, as the mouse that the program knows: one
// finger is the left button (a tap is a click, a drag a drag: the goal and
// the hero are dragged with a finger), two fingers pinch to zoom (the
// wheel) and drag together to turn the camera (the right button's drag).
// The program never sees the touches themselves.
"use strict";

function AstarPageTouch(canvas, report, toolbar) {
  var kSecondFingerMs = 80;   // a second finger this soon makes a pinch, not a press
  var kPixelsPerNotch = 40;   // pinch spread for one wheel notch
  var one = null;             // {x, y, pressed, timer}: the one finger
  var two = null;             // {x, y, spread}: the pair's midpoint and spread
  var notchLeft = 0;

  function Mouse(type, x, y, button, buttons) {
    canvas.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, clientX: x, clientY: y, screenX: x, screenY: y,
      button: button, buttons: buttons
    }));
  }
  function Point(touch) { return { x: touch.clientX, y: touch.clientY }; }
  function Pair(touches) {
    var a = Point(touches[0]), b = Point(touches[1]);
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, spread: Math.hypot(a.x - b.x, a.y - b.y) };
  }
  function Press() {
    if (!one || one.pressed) return;
    clearTimeout(one.timer);
    one.pressed = true;
    Mouse("mousemove", one.x, one.y, 0, 0);
    if (toolbar && toolbar.brush === "hero") return;  // the hero's brush places on release
    if (toolbar) toolbar.Hold(toolbar.brush === "wall" ? 1 : toolbar.brush === "cost" ? 2 : 0);
    Mouse("mousedown", one.x, one.y, 0, 1);
  }
  function EndOne(x, y) {
    if (!one) return;
    clearTimeout(one.timer);
    if (!one.pressed) Press();  // a quick tap: a click
    if (toolbar && toolbar.brush === "hero") {
      Mouse("mousemove", x, y, 0, 0);
      toolbar.Invoke("place-hero");
    } else {
      Mouse("mouseup", x, y, 0, 0);
      if (toolbar) toolbar.Hold(0);
    }
    one = null;
  }
  function EndTwo() {
    if (!two) return;
    Mouse("mouseup", two.x, two.y, 2, 0);
    two = null;
  }

  function OnTouch(event) {
    if (event.target !== canvas && !(one || two)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    var touches = event.touches;
    if (event.type === "touchstart") {
      if (touches.length === 1 && !two) {
        var p = Point(touches[0]);
        one = { x: p.x, y: p.y, pressed: false, timer: setTimeout(Press, kSecondFingerMs) };
      } else if (touches.length >= 2 && !two) {
        if (one) {
          clearTimeout(one.timer);
          // A press already made ends where it went down: no click moves.
          if (one.pressed) Mouse("mouseup", one.x, one.y, 0, 0);
          one = null;
        }
        two = Pair(touches);
        notchLeft = 0;
        Mouse("mousemove", two.x, two.y, 0, 0);
        Mouse("mousedown", two.x, two.y, 2, 2);
        report("touch: two fingers");
      }
    } else if (event.type === "touchmove") {
      if (one && touches.length === 1) {
        var q = Point(touches[0]);
        one.x = q.x;
        one.y = q.y;
        if (one.pressed) Mouse("mousemove", q.x, q.y, 0, toolbar && toolbar.brush === "hero" ? 0 : 1);
      } else if (two && touches.length >= 2) {
        var pair = Pair(touches);
        Mouse("mousemove", pair.x, pair.y, 2, 2);
        // Spread apart: forward (zoom in); together: back.
        notchLeft += (pair.spread - two.spread) / kPixelsPerNotch;
        var notches = notchLeft > 0 ? Math.floor(notchLeft) : Math.ceil(notchLeft);
        if (notches !== 0) {
          notchLeft -= notches;
          canvas.dispatchEvent(new WheelEvent("wheel", {
            bubbles: true, cancelable: true, view: window, clientX: pair.x, clientY: pair.y,
            deltaMode: 0, deltaY: -100 * notches
          }));
          report("touch: pinch " + (notches > 0 ? "in" : "out"));
        }
        two.x = pair.x;
        two.y = pair.y;
        two.spread = pair.spread;
      }
    } else {  // touchend, touchcancel
      if (two && touches.length < 2) EndTwo();
      if (one && touches.length === 0) {
        var last = event.changedTouches[0] ? Point(event.changedTouches[0]) : one;
        EndOne(last.x, last.y);
      }
    }
  }
  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
    window.addEventListener(type, OnTouch, { capture: true, passive: false });
  });
}

// The touch toolbar, built from the demo's command table (its names, keys
// and descriptions, read from the program): a brush (goal, wall, dear
// ground, hero) for the one finger, and buttons for the commands a phone
// has no key for. It sits below the canvas, taking its room (and folds into
// more rows on a narrow screen); it shows on the first touch, or with the
// `toolbar` parameter.
function AstarPageToolbar(Module, bar, report) {
  var self = this;
  this.brush = "goal";
  this.shown = false;
  var kButtons = [["next-planner", "Planner"], ["pace-down", "Pace \u2212"], ["pace-up", "Pace +"], ["undo", "Undo"],
                  ["redo", "Redo"], ["clear-map", "Clear"], ["run-pause", "Run / pause"], ["next-map", "Map"],
                  ["toggle-camera", "Camera"],
                  ["share-link", "Share"], ["help", "Help"], ["workbench", "Tools"], ["inspector", "Inspector"]];
  var kBrushes = [["goal", "Goal"], ["wall", "Wall", "wall-brush"], ["cost", "Dear ground", "cost-brush"],
                  ["hero", "Hero", "place-hero"]];
  this.Invoke = function (name) {
    var done = Module.ccall("astar_web_command", "number", ["string"], [name]);
    report("toolbar: " + name + (done ? "" : " (not bound)"));
  };
  this.SetCost = function (cost) {
    var done = Module.ccall("astar_web_command_value", "number", ["string", "number"], ["brush", cost]);
    report("toolbar: cost " + cost + (done ? "" : " (not bound)"));
  };
  // Each frame: the cost follows one set otherwise (a digit key, the
  // workbench window).
  var costSelect = null;
  this.Follow = function () {
    if (!costSelect) return;
    var now = Module.ccall("astar_web_brush_cost", "number", [], []);
    if (now < 1 || String(now) === costSelect.value) return;
    costSelect.value = String(now);
    report("toolbar: cost follows " + now);
  };
  this.Hold = function (mods) { Module.ccall("astar_web_hold_modifiers", null, ["number"], [mods]); };
  this.Show = function () {
    if (self.shown || typeof Module.ccall !== "function" || !Module.calledRun) return;
    var table = JSON.parse(Module.ccall("astar_web_commands", "string", [], []));
    var byName = {};
    table.forEach(function (c) { byName[c.name] = c; });
    function Button(label, title, action) {
      var b = document.createElement("button");
      b.textContent = label;
      b.title = title;
      b.addEventListener("click", function (event) { event.preventDefault(); action(b); });
      bar.appendChild(b);
      return b;
    }
    var brushButtons = [];
    kBrushes.forEach(function (entry) {
      var c = entry[2] ? byName[entry[2]] : byName["set-goal"];
      if (!c) return;
      var b = Button(entry[1], c.description + (c.key ? " (" + c.key + ")" : ""), function (button) {
        self.brush = entry[0];
        brushButtons.forEach(function (other) { other.classList.toggle("on", other === button); });
        report("toolbar: brush " + entry[0]);
      });
      b.dataset.brush = entry[0];
      if (entry[0] === "goal") b.classList.add("on");
      brushButtons.push(b);
    });
    // The dear ground's cost: the brush command's digits (1 is plain
    // floor again).
    var brush = byName["brush"];
    if (brush) {
      var cost = costSelect = document.createElement("select");
      cost.title = brush.description + " (" + brush.key + ")";
      cost.dataset.command = "brush";
      for (var n = 1; n <= 9; ++n) {
        var option = document.createElement("option");
        option.value = String(n);
        option.textContent = n === 1 ? "Cost 1 (plain)" : "Cost " + n;
        if (n === 3) option.selected = true;  // the demo's first cost
        cost.appendChild(option);
      }
      cost.addEventListener("change", function () { self.SetCost(Number(cost.value)); });
      bar.appendChild(cost);
    }
    kButtons.forEach(function (entry) {
      var c = byName[entry[0]];
      if (!c || !c.invokable) return;
      Button(entry[1], c.description + (c.key ? " (" + c.key + ")" : ""), function () { self.Invoke(entry[0]); })
        .dataset.command = entry[0];
    });
    bar.hidden = false;
    self.shown = true;
    window.dispatchEvent(new Event("resize"));  // the canvas gave the bar its room
    report("toolbar: shown");
  };
}
