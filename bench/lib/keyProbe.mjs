// The page's side of real keys (realKeys.mjs): each key's drawn frame stamped, and where to put
// the caret. Every function is self-contained: the program's run sends their source to its page.

/**
 * In the page: from now on, every keydown leaves the wall-clock time (ms since 1970, comparable
 * with the benchmark's own clock) at which the next frame after it was drawn, in
 * `window.__lqKeyStamps`, and beside it in `window.__lqKeyPhases` [keydown, frame start]: when
 * the page got the key and when the frame after it began (its script and editing done, its
 * style, layout and paint to come). `onStamp` (optional) hears each with its phases.
 */
export function installKeyProbe(onStamp) {
  const stamps = [];
  const phases = [];
  window.__lqKeyStamps = stamps;
  window.__lqKeyPhases = phases;
  if (window.__lqKeyProbe) window.removeEventListener('keydown', window.__lqKeyProbe, true);
  const now = () => performance.timeOrigin + performance.now();
  window.__lqKeyProbe = (event) => {
    // F9 steers the benchmark (see baseline/realKeyPlaces.mjs); it is not a typed key.
    if (event.key === 'F9') return;
    const down = now();
    // The frame's callbacks run before its style, layout and paint; a task queued from them runs after.
    requestAnimationFrame(() => {
      const frame = now();
      setTimeout(() => {
        const t = now();
        stamps.push(t);
        phases.push([down, frame]);
        if (onStamp) onStamp(t, stamps.length, [down, frame]);
      }, 0);
    });
  };
  window.addEventListener('keydown', window.__lqKeyProbe, true);
}

/**
 * In the page: from the next Ctrl+End on, each frame looks whether the block holding `marker`
 * is on screen (its middle is what the page shows there); the wall-clock time of the first frame
 * that shows it goes to `window.__lqEndShown` and to `onShown` (optional). Self-contained.
 */
export function watchEndShown(marker, onShown) {
  window.__lqEndShown = NaN;
  const shown = () => {
    const editor = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror') ?? document.querySelector('.ProseMirror');
    let block = editor?.lastElementChild;
    for (let i = 0; block && i < 4; i++, block = block.previousElementSibling) {
      if (!block.textContent.includes(marker)) continue;
      const r = block.getBoundingClientRect();
      const top = Math.max(r.top, 0);
      const bottom = Math.min(r.bottom, window.innerHeight);
      if (r.width <= 0 || bottom <= top) return false;
      const hit = document.elementFromPoint(r.left + Math.min(10, r.width / 2), (top + bottom) / 2);
      return !!hit && block.contains(hit);
    }
    return false;
  };
  const onKey = (event) => {
    if (event.key !== 'End' || !event.ctrlKey) return;
    window.removeEventListener('keydown', onKey, true);
    const look = () =>
      requestAnimationFrame(() =>
        // After the frame's style, layout and paint.
        setTimeout(() => {
          if (!shown()) return look();
          const t = performance.timeOrigin + performance.now();
          window.__lqEndShown = t;
          if (onShown) onShown(t);
        }, 0),
      );
    look();
  };
  window.addEventListener('keydown', onKey, true);
}

/**
 * A caret position for typing into a ProseMirror document `doc`: the end of the text of the first
 * top-level block with text from the start (`which` 0), from the middle (1) or back from the end (2).
 * Self-contained.
 */
export function typingPosition(doc, which) {
  const n = doc.childCount;
  const starts = [];
  let at = 0;
  for (let i = 0; i < n; i++) {
    starts.push(at);
    at += doc.child(i).nodeSize;
  }
  const textEnd = (i) => {
    let found = -1;
    doc.child(i).descendants((node, pos) => {
      if (found >= 0) return false;
      if (node.isTextblock && node.content.size > 1 && node.type.name === 'paragraph') found = starts[i] + 1 + pos + 1 + node.content.size;
      return found < 0;
    });
    return found;
  };
  const first = which === 0 ? 0 : which === 1 ? Math.floor(n / 2) : n - 1;
  const step = which === 2 ? -1 : 1;
  for (let i = first; i >= 0 && i < n; i += step) {
    const pos = textEnd(i);
    if (pos >= 0) return pos;
  }
  return 1;
}

/** The same for a CodeMirror text `doc`: the end of a line near its start, middle or end. Self-contained. */
export function sourceTypingPosition(doc, which) {
  if (which === 0) return doc.line(Math.min(doc.lines, 1)).to;
  if (which === 1) return doc.lineAt(Math.floor(doc.length / 2)).to;
  return doc.line(Math.max(1, doc.lines - 1)).to;
}
