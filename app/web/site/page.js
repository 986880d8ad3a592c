// The page around the game: the flags it starts with, the loading bar, the data folder kept in
// the browser's storage (by one tab at a time), a hidden text field for the phone's keyboard,
// sound that starts with the first touch, and the service worker that keeps the site for
// offline play.
'use strict';
(() => {
  const canvas = document.getElementById('canvas');
  const typing = document.getElementById('typing');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const statusLine = document.getElementById('loading-status');
  const DATA = '/data';

  // ---- The data folder: loaded from IndexedDB before the game starts, saved back on request.
  let saving = false;
  let queued = null;  // a save asked for while one runs: whether it must report to the game
  function save(report) {
    if (saving) {
      queued = queued || report;
      return;
    }
    saving = true;
    FS.syncfs(false, (err) => {
      saving = false;
      if (err) console.warn('mindlark: saving the data folder failed', err);
      if (report) Module.ccall('mindlark_web_synced', null, ['number', 'string'], [err ? 0 : 1, err ? String(err) : '']);
      if (queued !== null) {
        const again = queued;
        queued = null;
        save(again);
      }
    });
  }
  // One tab at a time: each holds the whole folder in memory and writes all of it back, so a
  // second tab would put its older copy over the first one's newer progress. The tab that has
  // the folder holds a lock for as long as it lives; another says so and starts once that tab
  // is gone, from what it saved.
  let held = false;
  const SAY_ELSEWHERE_MS = 400;  // long enough for a reloaded page's old self to let go
  function holdDataFolder(then) {
    if (!navigator.locks) {  // too old a browser to tell its tabs apart
      held = true;
      return then();
    }
    const elsewhere = setTimeout(() => {
      loading.classList.add('elsewhere');
      statusLine.textContent = 'Mindlark is open in another tab.\nClose it there to play here.';
    }, SAY_ELSEWHERE_MS);
    navigator.locks.request('mindlark-data-folder', () => {
      clearTimeout(elsewhere);
      loading.classList.remove('elsewhere');
      statusLine.textContent = 'Loading…';
      held = true;
      then();
      return new Promise(() => {});  // never settles: the lock goes with the page
    });
  }
  function mountStorage() {
    addRunDependency('mindlark-storage');
    holdDataFolder(() => {
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      FS.chmod(DATA, 0o700);  // the mount makes it 0777, and the game refuses a folder others may write
      FS.syncfs(true, (err) => {
        if (err) console.warn('mindlark: the saved data could not be read; starting afresh', err);
        removeRunDependency('mindlark-storage');
      });
    });
  }
  // The last chance to keep what the game wrote to its log and files since the last save.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && held) save(false);
  });
  window.addEventListener('pagehide', () => held && save(false));

  // ---- The phone's keyboard. The field keeps one marker character before the cursor, so a
  // phone whose keyboard sends no key codes still shows a deletion as a shorter value.
  const MARK = '\u00a0';
  let sent = [];  // characters of the word being composed that the game already has
  function resetTyping() {
    typing.value = MARK;
    typing.setSelectionRange(1, 1);
    sent = [];
  }
  function key(code) { Module._mindlark_web_key(code); }
  function text(chars) { if (chars.length) Module.ccall('mindlark_web_text', null, ['string'], [chars.join('')]); }
  typing.addEventListener('input', (e) => {
    const value = typing.value;
    if (!value.startsWith(MARK)) {  // the marker itself was deleted: one more BackSpace
      sent.forEach(() => key(2));
      key(2);
      resetTyping();
      return;
    }
    const now = Array.from(value.slice(MARK.length));
    let same = 0;
    while (same < sent.length && same < now.length && sent[same] === now[same]) same++;
    for (let i = same; i < sent.length; i++) key(2);
    text(now.slice(same));
    sent = now;
    if (!e.isComposing) resetTyping();
  });
  typing.addEventListener('compositionend', resetTyping);
  for (const type of ['keydown', 'keyup', 'keypress']) {
    // The game hears these through the field alone; SDL listening on the window would type twice.
    typing.addEventListener(type, (e) => {
      e.stopPropagation();
      if (type !== 'keydown' || e.isComposing) return;
      const code = { Enter: 1, Backspace: 2, Escape: 3 }[e.key];
      if (!code || (code === 2 && typing.value !== MARK)) return;  // a deletion inside a word goes by 'input'
      e.preventDefault();
      key(code);
    });
  }
  function showKeyboard(on) {
    if (on && document.activeElement !== typing) {
      resetTyping();
      typing.focus({ preventScroll: true });
    } else if (!on && document.activeElement === typing) {
      typing.blur();
      canvas.focus({ preventScroll: true });
    }
  }
  // A page may raise the keyboard only while handling the touch itself, a frame before the
  // game focuses the field: ask the game whether the touch is on one.
  function touchedAt(x, y) {
    const box = canvas.getBoundingClientRect();
    if (window.Module && Module._mindlark_web_field_at && Module._mindlark_web_field_at(x - box.left, y - box.top)) showKeyboard(true);
  }
  canvas.addEventListener('touchend', (e) => {
    const t = e.changedTouches[0];
    if (t) touchedAt(t.clientX, t.clientY);
  });
  canvas.addEventListener('mouseup', (e) => touchedAt(e.clientX, e.clientY));

  // ---- Sound may start only after the player's first touch, click or key.
  function resumeSound() {
    const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running') context.resume();
  }
  for (const type of ['touchend', 'mousedown', 'keydown']) window.addEventListener(type, resumeSound, true);

  // ---- Start-up.
  window.Module = {
    canvas,
    arguments: ['--assets', '/assets', '--data-dir', DATA, '--size', `${innerWidth}x${innerHeight}`],
    preRun: [mountStorage],
    setStatus(message) {  // emscripten's "Downloading data... (done/total)"
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(message || '');
      if (m) fill.style.width = `${(100 * Number(m[1])) / Number(m[2])}%`;
    },
    mindlarkFirstFrame() {
      window.mindlarkFirstFrameAt = performance.now();
      fill.style.width = '100%';
      loading.classList.add('done');
      canvas.focus({ preventScroll: true });
    },
    mindlarkFailed(message) {
      loading.classList.remove('done');
      loading.classList.add('failed');
      statusLine.textContent = message;
    },
    mindlarkKeyboard: { show: showKeyboard },
    mindlarkStorage: { save: () => save(true) },
    onAbort(what) { Module.mindlarkFailed(`The game stopped: ${what}`); },
  };
  window.addEventListener('error', (e) => {
    if (!window.mindlarkFirstFrameAt) Module.mindlarkFailed(`The game could not start: ${e.message}`);
  });

  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').catch((err) => console.warn('mindlark: no offline copy', err));
  }
})();
