import { Extension } from '@tiptap/core';

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    spellcheck: {
      /** Turn spell-check marks on or off. */
      setSpellCheckEnabled: (enabled: boolean) => ReturnType;
    };
  }
}

// The editor's behaviour extensions, in their places in the extension list.
// Each registers its name (and priority, which orders its keys) here; the
// behaviour itself is added by its own module as it is built.

/** Find and replace. */
export const Search = Extension.create({ name: 'search' });

/** Spell-check marks; holds whether checking is on. */
export const Spellcheck = Extension.create<Record<string, never>, { enabled: boolean }>({
  name: 'spellcheck',
  addStorage() {
    return { enabled: false };
  },
  addCommands() {
    return {
      setSpellCheckEnabled:
        (enabled: boolean) =>
        () => {
          this.storage.enabled = enabled;
          return true;
        },
    };
  },
});
