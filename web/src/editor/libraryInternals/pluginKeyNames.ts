// ProseMirror gives a plugin made with `new PluginKey(name)` the key text "name$" (then "name$1",
// "name$2" for further keys of the same name) and leaves that text out of the public types. Other
// packages' plugins are told apart by it here, and only here: by name where a package does not
// export its key, by the key where it does. pluginKeyNames.test.ts fails when a new version of
// prosemirror-state keys plugins otherwise, or the packages stop naming their plugins so.

import type { Plugin, PluginKey } from '@tiptap/pm/state';

/** The key names of the library plugins this editor looks up. */
export const libraryPluginNames = {
  /** The keymap's plugin that turns a cleared document back into one empty paragraph (@tiptap/core). */
  clearDocument: 'clearDocument',
  /** The link extension's autolinking (@tiptap/extension-link). */
  autolink: 'autolink',
} as const;

const keyText = (keyed: Plugin | PluginKey): unknown => (keyed as unknown as { key: unknown }).key;

/** Whether `plugin` was made with `key` (a key a package exports, while its plugin is made inside). */
export function madeWithKey(plugin: Plugin, key: PluginKey): boolean {
  return keyText(plugin) === keyText(key);
}

/** Whether `plugin` was made with a key named `name`. */
export function hasKeyName(plugin: Plugin, name: string): boolean {
  const key = keyText(plugin);
  return typeof key === 'string' && (key === `${name}$` || new RegExp(`^${name}\\$\\d+$`).test(key));
}

/** The first plugin among `plugins` made with a key named `name`. */
export function pluginWithKeyName(plugins: readonly Plugin[], name: string): Plugin | undefined {
  return plugins.find((p) => hasKeyName(p, name));
}
