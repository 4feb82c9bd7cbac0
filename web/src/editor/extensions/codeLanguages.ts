// The registry the editor highlights code with. The highlighter and its grammars are loaded apart
// from the page's first script: until `loadCodeLanguages` settled the registry knows no language
// and highlights nothing, then it answers with the loaded highlighter.
import type { createLowlight } from 'lowlight';

export type Lowlight = ReturnType<typeof createLowlight>;
type Root = ReturnType<Lowlight['highlight']>;

/** A registry answering with `current()` once that is there, and knowing no language before. */
export function codeLanguageRegistry(current: () => Lowlight | null): Lowlight {
  const nothing = (): Root => ({ type: 'root', children: [], data: { language: undefined, relevance: 0 } });
  const loaded = () => {
    const registry = current();
    if (!registry) throw new Error('the code grammars are not loaded');
    return registry;
  };
  return {
    highlight: (language, value, options) => current()?.highlight(language, value, options) ?? nothing(),
    highlightAuto: (value, options) => current()?.highlightAuto(value, options) ?? nothing(),
    listLanguages: () => current()?.listLanguages() ?? [],
    registered: (name) => current()?.registered(name) ?? false,
    register: ((...args: Parameters<Lowlight['register']>) => loaded().register(...args)) as Lowlight['register'],
    registerAlias: ((...args: Parameters<Lowlight['registerAlias']>) => loaded().registerAlias(...args)) as Lowlight['registerAlias'],
  };
}

let registry: Lowlight | null = null;

/** The registry the editor highlights with; empty until `loadCodeLanguages` settled. */
export const codeLanguages: Lowlight = codeLanguageRegistry(() => registry);

let loading: Promise<Lowlight> | null = null;

/** Loads the highlighter and its grammars once; settles with the registry, empty if they failed to load. */
export function loadCodeLanguages(): Promise<Lowlight> {
  loading ??= import('./codeGrammars').then(
    ({ createCodeLanguages }) => {
      registry ??= createCodeLanguages();
      return codeLanguages;
    },
    (error: unknown) => {
      console.error('code grammars could not be loaded', error);
      loading = null;
      return codeLanguages;
    },
  );
  return loading;
}
