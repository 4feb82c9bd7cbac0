// The writing tools of the editor window as actions of the menu and keyboard: find and
// replace, export and inserting an image.

import { useRef } from 'react';
import { listen } from '../framework/bridge';
import { useSubscription } from '../foundation/useSubscription';

export interface WindowTools {
  openFind: (withReplace: boolean) => void;
  exportHtml: () => void;
  exportPdf: () => void;
  pickImage: () => void;
}

/** Runs a tool action; answers whether the id was one. */
export function runToolAction(id: string, tools: WindowTools): boolean {
  switch (id) {
    case 'edit.find':
      tools.openFind(false);
      return true;
    case 'edit.replace':
      tools.openFind(true);
      return true;
    case 'file.export-html':
      tools.exportHtml();
      return true;
    case 'file.export-pdf':
      tools.exportPdf();
      return true;
    case 'format.image':
      tools.pickImage();
      return true;
    default:
      return false;
  }
}

/** The menu's tool actions for this window (the menu's accelerators bring their keys here too). */
export function useToolActions(tools: WindowTools): void {
  const latest = useRef(tools);
  latest.current = tools;
  useSubscription(() => listen<string>('menu', (event) => void runToolAction(event.payload, latest.current)), []);
}
