// The page's address read once, by one set of rules, into the game's command line: every
// parameter the page takes is listed here with its kind. What is refused is named, for the
// player's line, and left out; the game then starts as if it had not been given.
"use strict";

const FarrunAddress = (function () {
  // A switch: given bare (?classic) or with one of these values. Anything else is refused, so a
  // value meant to turn something off never turns it on.
  const switchOn = ["", "1", "yes"];
  const switchOff = ["0", "no"];
  // Switches of the desktop game's options of the same names, and the page's own log.
  const gameSwitches = ["classic", "ghost", "no-ghost", "mute"];
  const pageSwitches = ["log"];
  // Recorded runs, fetched from the page's own folder and played by the option of the same name.
  const fileParameters = ["timedemo", "playdemo"];

  // Why value is not a relative path inside the page's folder, or null when it is one. A scheme,
  // a leading slash or a step up could reach another site or outside the folder; the URL the
  // browser would fetch is checked too, as escapes (%2e%2e) resolve to steps up.
  function refusePath(value, folder) {
    if (value === "") return "is empty";
    if (/^[a-z][a-z0-9+.-]*:/i.test(value)) return "names a scheme";
    if (value.startsWith("/") || value.startsWith("\\")) return "starts at the site's root";
    if (/[\\?#%]/.test(value)) return "holds \\, ?, # or %";
    if (value.split("/").some((step) => step === ".." || step === "." || step === "")) return "is not a plain path down";
    let resolved;
    try {
      resolved = new URL(value, folder);
    } catch (e) {
      return "is not a path";
    }
    if (!resolved.href.startsWith(folder)) return "leaves the page's folder";
    return null;
  }

  // search: the address's query ("?a&b=c"); folder: the page's folder as an absolute URL ending
  // in "/". Returns { args, demoFile, log, problems }: the game's command line, the file to
  // fetch (a path relative to the folder) or null, whether the log is shown, and one sentence
  // for each refused parameter.
  function read(search, folder) {
    const query = new URLSearchParams(search);
    const result = { args: [], demoFile: null, log: false, problems: [] };
    const refuse = (name, value, why) =>
      result.problems.push("?" + name + (value === null ? "" : "=" + value) + " " + why + "; it is ignored");
    const seen = new Set();
    for (const [name, value] of query) {
      if (seen.has(name)) {
        refuse(name, value, "is given twice");
        continue;
      }
      seen.add(name);
      if (gameSwitches.includes(name) || pageSwitches.includes(name)) {
        if (switchOff.includes(value)) continue;
        if (!switchOn.includes(value)) {
          refuse(name, value, "takes no value but 1, yes, 0 or no");
          continue;
        }
        if (name === "log") result.log = true;
        else result.args.push("--" + name);
      } else if (fileParameters.includes(name)) {
        const why = refusePath(value, folder);
        if (why !== null) {
          refuse(name, value, why + " (a file in the page's folder is asked for)");
          continue;
        }
        if (result.demoFile !== null) {
          refuse(name, value, "comes after another recorded run");
          continue;
        }
        result.demoFile = value;
        result.args.push("--" + name, "/demo/" + value.split("/").pop());
      } else {
        refuse(name, value === "" ? null : value, "is not a parameter of the page");
      }
    }
    return result;
  }

  return { read };
})();
