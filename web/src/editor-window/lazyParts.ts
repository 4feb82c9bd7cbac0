// The parts of the editor window the first paint does not need: their code loads once the window
// has painted and is idle (`preloadWindowParts`), or when first shown if that comes sooner.

import type { EditorContextMenuProps } from '../editor/formatting/EditorContextMenu';
import type { SelectionToolbarProps } from '../editor/formatting/SelectionToolbar';
import type { ImageToolbarProps } from '../editor/image/ImageToolbar';
import type { FindReplacePanelProps } from '../editor/search/FindReplacePanel';
import { lazyPart } from './lazyPart';
import type { SidebarContextMenuProps } from './sidebar/SidebarContextMenu';

export const SelectionToolbar = lazyPart<SelectionToolbarProps>(
  () => import('../editor/formatting/SelectionToolbar').then((m) => m.SelectionToolbar),
  'The formatting toolbar',
);

export const EditorContextMenu = lazyPart<EditorContextMenuProps>(
  () => import('../editor/formatting/EditorContextMenu').then((m) => m.EditorContextMenu),
  'The editor menu',
);

export const ImageToolbar = lazyPart<ImageToolbarProps>(() => import('../editor/image/ImageToolbar').then((m) => m.ImageToolbar), 'The image toolbar');

export const FindReplacePanel = lazyPart<FindReplacePanelProps>(
  () => import('../editor/search/FindReplacePanel').then((m) => m.FindReplacePanel),
  'The find panel',
);

export const SidebarContextMenu = lazyPart<SidebarContextMenuProps>(
  () => import('./sidebar/SidebarContextMenu').then((m) => m.SidebarContextMenu),
  'The sidebar menu',
);

/** Loads the code of every part above, so that none waits for it when first shown. */
export function preloadWindowParts(): Promise<unknown> {
  return Promise.all([SelectionToolbar, EditorContextMenu, ImageToolbar, FindReplacePanel, SidebarContextMenu].map((part) => part.preload()));
}
