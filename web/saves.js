// The game's saves (the best score, the best run, the settings: files under its home folder)
// kept in the browser's IndexedDB, one record a file. Read in before the game starts; each
// second, each file the game changed since it was read or kept is written, and nothing else:
// another tab's files are never deleted or overwritten with a stale copy, and of two tabs
// writing one file the last write wins. Where the browser keeps nothing (no IndexedDB, or it
// refuses), the game plays on with its files for the visit only.
"use strict";

// say(line) tells the player; kept() is called after each round of saving that kept every
// changed file.
function FarrunSaves(home, say, kept) {
  // The database emscripten's IDBFS kept this folder in, so saves made before carry over.
  const databaseVersion = 21;
  const storeName = "FILE_DATA";
  const filePart = 0o7777;
  let database = null;
  // What each file held when last read from or written to the browser.
  const stored = new Map();
  let writing = false;
  let failureSaid = false;

  function visitOnly(why) {
    say("farrun: the browser keeps no saves for this page (" + why + "); the best score, the best " +
        "run and the settings last for this visit only");
  }

  function directoryOf(path) {
    return path.slice(0, path.lastIndexOf("/"));
  }

  // A stored file into the game's folder. The stream is closed whatever happens, so a failed
  // write never leaves a descriptor taken before the game's standard streams are opened.
  function writeFile(path, record) {
    FS.mkdirTree(directoryOf(path));
    const stream = FS.open(path, "w");
    try {
      FS.write(stream, record.contents, 0, record.contents.length, 0);
    } finally {
      FS.close(stream);
    }
    FS.chmod(path, record.mode & filePart);
  }

  // Why a stored record is not a file of the game's folder, or null.
  function refuseRecord(path, record) {
    if (typeof path !== "string" || !path.startsWith(home + "/") || path.split("/").includes("..")) return "is not in the game's folder";
    if (record === null || typeof record !== "object" || typeof record.mode !== "number") return "is damaged";
    if (FS.isDir(record.mode)) return null;
    if (!FS.isFile(record.mode) || !(record.contents instanceof Uint8Array)) return "is damaged";
    return null;
  }

  function loadRecords(paths, records) {
    paths.forEach((path, i) => {
      const record = records[i];
      const why = refuseRecord(path, record);
      if (why !== null) {
        say("farrun: the browser's stored " + String(path) + " " + why + "; it is ignored");
        return;
      }
      if (FS.isDir(record.mode)) {
        FS.mkdirTree(path);
        return;
      }
      try {
        writeFile(path, record);
        stored.set(path, record.contents);
      } catch (error) {
        say("farrun: the browser's stored " + path + " could not be read in: " + error);
      }
    });
  }

  // Opens the database and reads every stored file in; done() is called once, whatever happens.
  function load(done) {
    let request;
    try {
      if (typeof indexedDB === "undefined" || indexedDB === null) {
        visitOnly("it has no IndexedDB");
        done();
        return;
      }
      request = indexedDB.open(home, databaseVersion);
    } catch (error) {
      visitOnly(String(error));
      done();
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(storeName)) db.createObjectStore(storeName).createIndex("timestamp", "timestamp", { unique: false });
    };
    request.onerror = () => {
      visitOnly(String(request.error));
      done();
    };
    request.onsuccess = () => {
      database = request.result;
      try {
        const store = database.transaction(storeName, "readonly").objectStore(storeName);
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onsuccess = () => {
          loadRecords(keys.result, values.result);
          done();
        };
        values.onerror = () => {
          say("farrun: the saved files could not be read from the browser: " + values.error);
          done();
        };
      } catch (error) {
        say("farrun: the saved files could not be read from the browser: " + error);
        done();
      }
    };
  }

  function sameBytes(a, b) {
    if (a === undefined || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // The game's files that differ from what the browser was last seen to hold. Hidden files are
  // a save's temporaries, renamed within the same step.
  function changedFiles(folder, changed) {
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = folder + "/" + name;
      const stat = FS.stat(path);
      if (FS.isDir(stat.mode)) changedFiles(path, changed);
      else if (FS.isFile(stat.mode) && !name.startsWith(".")) {
        const contents = FS.readFile(path);
        if (!sameBytes(stored.get(path), contents)) changed.push({ path, contents, mode: stat.mode, timestamp: stat.mtime });
      }
    }
    return changed;
  }

  // A failed write is said once; the next rounds try again quietly.
  function failed(error) {
    writing = false;
    if (failureSaid) return;
    failureSaid = true;
    say("farrun: the saved files could not be written to the browser (" + error + "); the page keeps trying");
  }

  // One round: the changed files written in one transaction, each as a record of its own.
  function save() {
    if (database === null || writing) return;
    let changed;
    try {
      changed = changedFiles(home, []);
    } catch (error) {
      return;   // the game is between two steps of a save: the next round sees it whole
    }
    if (changed.length === 0) {
      kept();
      return;
    }
    writing = true;
    let transaction;
    try {
      transaction = database.transaction(storeName, "readwrite");
      const store = transaction.objectStore(storeName);
      for (const file of changed)
        store.put({ timestamp: file.timestamp, mode: file.mode, contents: file.contents }, file.path);
    } catch (error) {
      try {
        if (transaction) transaction.abort();
      } catch (ignored) {
        // already ended: nothing was written
      }
      failed(error);
      return;
    }
    transaction.oncomplete = () => {
      for (const file of changed) stored.set(file.path, file.contents);
      writing = false;
      failureSaid = false;
      kept();
    };
    transaction.onabort = () => failed(transaction.error);
  }

  return { load, save };
}
