// What a link may ask of the page. A link is outside input: anyone can
// write one and send it to anyone. The page fetches only files of its own
// site, a bounded number of them, of bounded size, and takes only the keys
// the browser does not need; a link that asks for more is refused with a
// message that says what is wrong, and the demo starts on its built-in maps.
"use strict";

var AstarPageLink = {
  kMaxMaps: 8,              // map= parameters in one link
  kMaxMapBytes: 4 << 20,    // a linked map file
  kMaxMapSide: 1024,        // its width and height, in cells
  kMaxScriptBytes: 256 << 10,
  kMaxDownloads: 32,        // files the page offers in one run (a script's screenshots and reports too)
  // The desktop's options that have no browser form yet.
  kDesktopOnly: ["record", "log", "report", "screenshot", "media", "mesh", "no-vsync", "full-redraw", "baseline",
                 "offscreen"]
};

// A URL of the page's own site, or null (another site, another scheme, or
// no URL at all).
AstarPageLink.OwnUrl = function (text, location) {
  var url;
  try { url = new URL(text, location.href); } catch (e) { return null; }
  if (url.origin !== location.origin || (url.protocol !== "http:" && url.protocol !== "https:")) return null;
  return url.href;
};

AstarPageLink.Check = function (location, params) {
  var result = { maps: [], script: null, refused: [], notices: [], view: null, sample: null };
  // The fragment: a view for the program to read (it refuses what it
  // cannot use, with the reason); only its sample map's name is the
  // page's, and only one of the page's own names.
  var hash = location.hash ? location.hash.substring(1) : "";
  if (hash.length > 8192) {
    result.refused.push("This link's view is " + hash.length + " characters; at most 8192. The demo starts on its " +
                        "built-in maps.");
  } else if (hash !== "") {
    try { hash = decodeURIComponent(hash); } catch (e) { /* the program says what is wrong with it */ }
    result.view = hash;
    var sample = /(?:^|;)m=s([a-z]+[0-9]+)(?:;|$)/.exec(hash);
    if (sample && /^(maze|rooms|random|gamelike)(64|256|512)$/.test(sample[1])) result.sample = sample[1];
  }
  var maps = params.getAll("map");
  if (maps.length > AstarPageLink.kMaxMaps) {
    result.refused.push("This link asks for " + maps.length + " maps; the page opens at most " +
                        AstarPageLink.kMaxMaps + ". The demo starts on its built-in maps.");
    maps = [];
  }
  maps.forEach(function (text) {
    var url = AstarPageLink.OwnUrl(text, location);
    if (url === null)
      result.refused.push("The map '" + text + "' is not a file of this page's site; the page opens only its own " +
                          "files (the demo starts without it).");
    else
      result.maps.push(text);
  });
  var script = params.get("script");
  if (script !== null) {
    if (AstarPageLink.OwnUrl(script, location) === null)
      result.refused.push("The script '" + script + "' is not a file of this page's site; the page plays only its " +
                          "own files (the demo starts without it).");
    else
      result.script = script;
  }
  AstarPageLink.kDesktopOnly.forEach(function (name) {
    if (params.has(name))
      result.notices.push("The parameter '" + name + "' has no form in the browser yet (the desktop's --" + name +
                          "); ignored.");
  });
  return result;
};

// Why a fetched file is refused, or "" when the page takes it.
AstarPageLink.CheckFile = function (kind, url, data) {
  var bytes = data.byteLength;
  if (kind === "map") {
    if (bytes > AstarPageLink.kMaxMapBytes)
      return "The map " + url + " is " + (bytes / 1048576).toFixed(1) + " MB; the page opens maps up to " +
             (AstarPageLink.kMaxMapBytes >> 20) + " MB";
    var head = new TextDecoder().decode(new Uint8Array(data, 0, Math.min(bytes, 256)));
    var w = /(?:^|\n)width\s+(\d+)/.exec(head), h = /(?:^|\n)height\s+(\d+)/.exec(head);
    if (w && h && (Number(w[1]) > AstarPageLink.kMaxMapSide || Number(h[1]) > AstarPageLink.kMaxMapSide))
      return "The map " + url + " is " + w[1] + " x " + h[1] + " cells; the page opens maps up to " +
             AstarPageLink.kMaxMapSide + " x " + AstarPageLink.kMaxMapSide;
    return "";
  }
  if (bytes > AstarPageLink.kMaxScriptBytes)
    return "The script " + url + " is " + (bytes / 1024).toFixed(0) + " KB; the page plays scripts up to " +
           (AstarPageLink.kMaxScriptBytes >> 10) + " KB";
  var downloads = 0;
  new TextDecoder().decode(new Uint8Array(data)).split("\n").forEach(function (line) {
    var words = line.trim().split(/\s+/);
    if (words[1] === "screenshot" || words[1] === "report") ++downloads;
  });
  if (downloads > AstarPageLink.kMaxDownloads)
    return "The script " + url + " asks for " + downloads + " downloads (screenshot and report lines); the page " +
           "offers at most " + AstarPageLink.kMaxDownloads + " in one run";
  return "";
};

// The browser's own keys, which the page leaves to it: the address bar,
// find, reload, zoom, tabs and windows, full screen.
AstarPageLink.IsBrowserKey = function (event) {
  var key = event.key || "";
  var ctrl = event.ctrlKey || event.metaKey;
  if (key === "F5" || key === "F11") return true;
  if (!ctrl || event.altKey) return false;
  var k = key.toLowerCase();
  if (["l", "f", "r", "t", "w", "n"].indexOf(k) >= 0) return true;
  return ["+", "=", "-", "_", "0"].indexOf(key) >= 0 || event.code === "NumpadAdd" || event.code === "NumpadSubtract";
};

// Once the program has given its command table: the keys with Ctrl, Alt
// or Meta and the function keys that are the table's; any other such key
// is the browser's (bare keys stay the page's: letters, digits and the
// like also type into the inspector's fields).
AstarPageLink.tableKeys = null;
AstarPageLink.ReadTable = function (table) {
  var keys = {};
  table.forEach(function (c) {
    if (!c.key) return;
    var parts = c.key.split("+").filter(function (p) { return p !== ""; });
    var key = parts.pop().toLowerCase();
    var mods = { ctrl: false, shift: false, alt: false };
    parts.forEach(function (p) { mods[p.toLowerCase()] = true; });
    keys[(mods.ctrl ? "c" : "") + (mods.alt ? "a" : "") + (mods.shift ? "s" : "") + ":" + key] = true;
  });
  AstarPageLink.tableKeys = keys;
};
AstarPageLink.IsTableKey = function (event) {
  var key = (event.key || "").toLowerCase();
  if (key === "control" || key === "shift" || key === "alt" || key === "meta") return true;
  var special = event.ctrlKey || event.altKey || event.metaKey || /^f[0-9]+$/.test(key);
  if (!special || AstarPageLink.tableKeys === null) return true;
  // A letter with Shift comes as a capital: the table names it in lower case.
  var id = (event.ctrlKey ? "c" : "") + (event.altKey ? "a" : "") + (event.shiftKey ? "s" : "") + ":" + key;
  return AstarPageLink.tableKeys[id] === true;
};

AstarPageLink.KeyName = function (event) {
  return (event.ctrlKey ? "Ctrl+" : "") + (event.metaKey ? "Meta+" : "") + (event.shiftKey ? "Shift+" : "") +
         (event.key.length === 1 ? event.key.toUpperCase() : event.key);
};
