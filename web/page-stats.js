// Frame figures of a page, for the `stats` query parameter: when the first
// frame ended (milliseconds since the page was opened), and the frames a
// second over a measuring window that starts a second after it. Shared by
// the demo's page and the clear-only yardstick page, so both are measured
// the same way. The figures go to the console, to a <pre id="page-stats">
// (shown on the demo's page, hidden on the yardstick's), and, with `stats-report=PATH`, to that path of
// the same server as a POST. With `then=URL` the page goes on to URL once
// measured, so that one browser run measures several pages in turn.
"use strict";

function AstarPageStats(name, params) {
  this.name = name;
  this.params = params;
  this.enabled = params.has("stats");
  this.seconds = Math.max(1, Number(params.get("stats-seconds")) || 5);
  this.first = undefined;
  this.frames = 0;
  this.windowStart = undefined;
  this.windowFrames = 0;
  this.done = false;
  this.line = "";
}

AstarPageStats.prototype.Report = function (line) {
  var report = this.params.get("stats-report");
  if (!report || report.charAt(0) !== "/") return Promise.resolve();  // same server only
  return fetch(report, { method: "POST", body: line }).catch(function () {});
};

// Called once at the end of every frame.
AstarPageStats.prototype.Frame = function () {
  var now = performance.now();
  ++this.frames;
  if (this.first === undefined) {
    this.first = now;
    if (this.enabled) this.Report("stats " + this.name + " first-frame-ms=" + now.toFixed(0));
  }
  if (!this.enabled || this.done) return;
  if (this.windowStart === undefined) {
    if (now - this.first >= 1000) this.windowStart = now;
    return;
  }
  ++this.windowFrames;
  var elapsed = now - this.windowStart;
  if (elapsed < this.seconds * 1000) return;
  this.done = true;
  var canvas = document.getElementById("canvas");
  var line = "stats " + this.name + " first-frame-ms=" + this.first.toFixed(0) +
    " fps=" + (this.windowFrames * 1000 / elapsed).toFixed(1) +
    " frames=" + this.windowFrames + " seconds=" + (elapsed / 1000).toFixed(2) +
    " canvas=" + canvas.width + "x" + canvas.height;
  console.log(line);
  this.line = line;
  var pre = document.getElementById("page-stats");
  if (pre) pre.textContent = line;
  var then = this.params.get("then");
  this.Report(line).then(function () {
    if (then) location.href = then;
  });
};
