import { useLayoutEffect, useRef, type KeyboardEvent } from 'react';
import { returnKeyboard } from '../../foundation/keyboardHome';
import './findReplace.css';
import type { FindReplace } from './useFindReplace';

export interface FindReplacePanelProps {
  /** The window's find state and its operations. */
  find: FindReplace;
}

/** The count text: "No results", or "2 of 5". */
export function matchCountText(matchCount: number, activeIndex: number): string {
  return matchCount === 0 ? 'No results' : `${activeIndex + 1} of ${matchCount}`;
}

/** The floating find and replace panel. */
export function FindReplacePanel({ find }: FindReplacePanelProps) {
  const findRef = useRef<HTMLInputElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  // The Find field takes the focus when the panel opens, not when it is asked to open again.
  // Closing with the keyboard in the panel gives it back to the document.
  useLayoutEffect(() => {
    findRef.current?.focus();
    findRef.current?.select();
    const panel = panelRef.current;
    return () => {
      if (panel?.contains(document.activeElement)) setTimeout(() => returnKeyboard(null), 0);
    };
  }, []);
  const none = find.matchCount === 0;

  const onFindKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      if (event.shiftKey) find.findPrevious();
      else find.findNext();
    }
  };
  const onReplaceKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      find.replaceActive();
    }
  };
  // Escape closes the panel from any of its fields and buttons.
  const onPanelKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      find.close();
    }
  };

  return (
    <div ref={panelRef} className="find-replace floating-panel" role="search" onKeyDown={onPanelKey}>
      <div className="find-replace-row">
        <input
          ref={findRef}
          type="text"
          placeholder="Find"
          value={find.query}
          onChange={(e) => find.setQuery(e.target.value)}
          onKeyDown={onFindKey}
        />
        <span className="find-replace-count">{matchCountText(find.matchCount, find.activeIndex)}</span>
        <button type="button" title="Previous" disabled={none} onClick={find.findPrevious}>
          ↑
        </button>
        <button type="button" title="Next" disabled={none} onClick={find.findNext}>
          ↓
        </button>
        <button
          type="button"
          title="Match case"
          className={find.caseSensitive ? 'find-replace-toggle-active' : undefined}
          aria-pressed={find.caseSensitive}
          onClick={find.toggleCaseSensitive}
        >
          Aa
        </button>
        <button type="button" title="Toggle replace" onClick={() => find.setShowReplace(!find.showReplace)}>
          {find.showReplace ? '▾' : '▸'}
        </button>
        <button type="button" aria-label="Close find and replace" onClick={find.close}>
          ×
        </button>
      </div>
      {find.showReplace && (
        <div className="find-replace-row">
          <input
            type="text"
            placeholder="Replace"
            value={find.replacement}
            onChange={(e) => find.setReplacement(e.target.value)}
            onKeyDown={onReplaceKey}
          />
          <button type="button" disabled={none} onClick={find.replaceActive}>
            Replace
          </button>
          <button type="button" disabled={none} onClick={find.replaceAll}>
            Replace All
          </button>
        </div>
      )}
    </div>
  );
}
