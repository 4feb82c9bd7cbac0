// What every benchmark page in the minimal window needs: posting figures to the window, waiting
// for a painted frame, reading a file by XHR.

/** Posts `message` as one JSON line to the window (bare_window.c prints it). */
export const post = (message) => window.webkit.messageHandlers.bench.postMessage(JSON.stringify(message));

/** Resolves after the next frame was painted. */
export const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));

export function readText(url) {
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url);
    xhr.onload = () => resolve(xhr.responseText);
    xhr.onerror = () => reject(new Error(`cannot read ${url}`));
    xhr.send();
  });
}
