// Touch on the demo's canvas, as the mouse that the program knows: one
// finger is the left button (a tap is a click, a drag a drag: the goal and
// the hero are dragged with a finger), two fingers pinch to zoom (the
// wheel) and drag together to turn the camera (the right button's drag).
// The program never sees the touches themselves.
"use strict";

function AstarPageTouch(canvas, report) {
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
    Mouse("mousedown", one.x, one.y, 0, 1);
  }
  function EndOne(x, y) {
    if (!one) return;
    clearTimeout(one.timer);
    if (!one.pressed) Press();  // a quick tap: a click
    Mouse("mouseup", x, y, 0, 0);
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
        if (one.pressed) Mouse("mousemove", q.x, q.y, 0, 1);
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
