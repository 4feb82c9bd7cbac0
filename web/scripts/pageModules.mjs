// Loads page modules (TypeScript) into Node under jsdom, through Vite's own
// module loader, so tools and benchmarks run the same code as the editor.
import { JSDOM } from 'jsdom';
import { createServer } from 'vite';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = resolve(dirname(fileURLToPath(import.meta.url)), '..');

/** Give Node the browser globals the editor needs. */
export function installDom() {
  const dom = new JSDOM('<!doctype html><html><body></body></html>', { pretendToBeVisual: true });
  const { window } = dom;
  const names = [
    'window', 'document', 'navigator', 'Node', 'Element', 'HTMLElement', 'Text', 'DocumentFragment', 'DOMParser',
    'XMLSerializer', 'MutationObserver', 'getComputedStyle', 'requestAnimationFrame', 'cancelAnimationFrame',
    'KeyboardEvent', 'MouseEvent', 'Event', 'ClipboardEvent', 'InputEvent', 'Range', 'Selection', 'getSelection',
  ];
  for (const name of names) {
    if (!(name in window)) continue;
    const value = window[name];
    Object.defineProperty(globalThis, name, {
      value: typeof value === 'function' && !/^[A-Z]/.test(name) ? value.bind(window) : value,
      configurable: true,
      writable: true,
    });
  }
  return window;
}

/** Load `paths` (relative to web/) and call `use` with their exports; the loader is closed afterwards. */
export async function withPageModules(paths, use) {
  installDom();
  const server = await createServer({
    configFile: false,
    root: web,
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  try {
    const modules = [];
    for (const p of paths) modules.push(await server.ssrLoadModule(p));
    return await use(...modules);
  } finally {
    await server.close();
  }
}
