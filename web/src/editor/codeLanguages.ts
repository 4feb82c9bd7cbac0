// The registry the editor highlights code with. It starts empty so the page's first script holds
// no grammar; `loadCodeLanguages` fetches the grammars once and registers them in it.
import { createLowlight } from 'lowlight';

export type Lowlight = ReturnType<typeof createLowlight>;

/** The registry the editor highlights with; empty until `loadCodeLanguages` settled. */
export const codeLanguages: Lowlight = createLowlight();

let loading: Promise<Lowlight> | null = null;

/** Loads the grammars into `codeLanguages` once; settles with the registry, empty if they failed to load. */
export function loadCodeLanguages(): Promise<Lowlight> {
  loading ??= import('./codeGrammars').then(
    ({ registerCodeGrammars }) => {
      registerCodeGrammars(codeLanguages);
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
