// The sidebar: the folder's Markdown files as a tree, then the recent files. Parts of the tree
// that did not change between listings are not drawn again.

import { memo, useEffectEvent, useRef, type MouseEvent } from 'react';
import type { Point } from '../../foundation/contextMenu';
import { basename } from '../../foundation/paths';
import { useTooltip, type HoverProps } from '../../foundation/tooltip';
import type { FolderEntry, RecentEntry } from '../../foundation/types';
import type { MenuTarget } from './sidebarActions';

export interface SidebarProps {
  widthPx: number;
  recentFiles: RecentEntry[];
  folderEntries: FolderEntry[] | null;
  folderPath: string | null;
  activePath: string | null;
  onOpenPath: (path: string) => void;
  onOpenMenu: (target: MenuTarget, at: Point) => void;
}

/** What the rows of the tree call; one stable object so unchanged rows are not drawn again. */
interface TreeHandlers {
  open: (path: string) => void;
  menu: (event: MouseEvent, target: MenuTarget) => void;
  hoverProps: (text: string) => HoverProps;
}

/** Whether `path` lies under the folder `dir` (one of its entries at any depth). */
function isInside(path: string, dir: string): boolean {
  return path.length > dir.length && path.startsWith(dir) && (path[dir.length] === '/' || path[dir.length] === '\\');
}

interface TreeProps {
  entries: FolderEntry[];
  /** The active tab's path when it lies in this part of the tree, else null. */
  activePath: string | null;
  handlers: TreeHandlers;
}

const FolderTree = memo(function FolderTree({ entries, activePath, handlers }: TreeProps) {
  return (
    <ul className="sidebar-list sidebar-tree">
      {entries.map((entry) => (
        <TreeEntry key={entry.path} entry={entry} activePath={activePath !== null && (activePath === entry.path || isInside(activePath, entry.path)) ? activePath : null} handlers={handlers} />
      ))}
    </ul>
  );
});

interface EntryProps {
  entry: FolderEntry;
  activePath: string | null;
  handlers: TreeHandlers;
}

const TreeEntry = memo(function TreeEntry({ entry, activePath, handlers }: EntryProps) {
  if (entry.isDir) {
    return (
      <li>
        <div className="sidebar-entry sidebar-entry--dir" onContextMenu={(e) => handlers.menu(e, { path: entry.path, isDir: true })}>
          {entry.name}
        </div>
        <FolderTree entries={entry.children ?? []} activePath={activePath} handlers={handlers} />
      </li>
    );
  }
  return (
    <li>
      <button
        type="button"
        className={entryClass(activePath === entry.path)}
        onClick={() => handlers.open(entry.path)}
        onContextMenu={(e) => handlers.menu(e, { path: entry.path, isDir: false })}
        {...handlers.hoverProps(entry.path)}
      >
        {entry.name}
      </button>
    </li>
  );
});

function entryClass(active: boolean): string {
  return active ? 'sidebar-entry sidebar-entry--active' : 'sidebar-entry';
}

export const Sidebar = memo(function Sidebar(props: SidebarProps) {
  const { hoverProps, hide, tooltip } = useTooltip();
  const openPath = useEffectEvent((path: string) => props.onOpenPath(path));
  const openMenu = useEffectEvent((target: MenuTarget, at: Point) => props.onOpenMenu(target, at));
  const handlers = useRef<TreeHandlers | null>(null);
  if (handlers.current === null || handlers.current.hoverProps !== hoverProps) {
    handlers.current = {
      open: (path) => openPath(path),
      menu: (event, target) => {
        event.preventDefault();
        hide();
        openMenu(target, { x: event.clientX, y: event.clientY });
      },
      hoverProps,
    };
  }
  const tree = handlers.current;
  const { folderPath, folderEntries, recentFiles, activePath } = props;

  return (
    <nav className="sidebar" aria-label="Files" style={{ width: props.widthPx }}>
      {folderPath !== null && folderEntries !== null && (
        <section className="sidebar-section">
          <h2 className="sidebar-heading" onContextMenu={(e) => tree.menu(e, { path: folderPath, isDir: true, isRoot: true })}>
            Folder
          </h2>
          {folderEntries.length === 0 ? (
            <p className="sidebar-empty">No Markdown files yet.</p>
          ) : (
            <FolderTree entries={folderEntries} activePath={activePath} handlers={tree} />
          )}
        </section>
      )}
      <section className="sidebar-section">
        <h2 className="sidebar-heading">Recent</h2>
        {recentFiles.length === 0 ? (
          <p className="sidebar-empty">No recent documents yet.</p>
        ) : (
          <ul className="sidebar-list">
            {recentFiles.map((entry) => (
              <li key={entry.path}>
                <button
                  type="button"
                  className={entryClass(entry.path === activePath)}
                  onClick={() => tree.open(entry.path)}
                  onContextMenu={(e) => tree.menu(e, { path: entry.path, isDir: false, fromRecent: true })}
                  {...hoverProps(entry.path)}
                >
                  {basename(entry.path)}
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
      {tooltip}
    </nav>
  );
});
