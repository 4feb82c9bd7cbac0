import { useLayoutEffect, useRef, type KeyboardEvent } from 'react';
import './findReplace.css';

export interface FindReplacePanelProps {
  query: string;
  replacement: string;
  caseSensitive: boolean;
  showReplace: boolean;
  matchCount: number;
  activeIndex: number;
  onQueryChange: (text: string) => void;
  onReplacementChange: (text: string) => void;
  onToggleCaseSensitive: () => void;
  onToggleReplace: () => void;
  onFindNext: () => void;
  onFindPrevious: () => void;
  onReplaceActive: () => void;
  onReplaceAll: () => void;
  onClose: () => void;
}

/** The count text: "No results", or "2 of 5". */
export function matchCountText(matchCount: number, activeIndex: number): string {
  return matchCount === 0 ? 'No results' : `${activeIndex + 1} of ${matchCount}`;
}

/** The floating find and replace panel. */
export function FindReplacePanel(props: FindReplacePanelProps) {
  const findRef = useRef<HTMLInputElement>(null);
  // The Find field takes the focus when the panel opens, not when it is asked to open again.
  useLayoutEffect(() => {
    findRef.current?.focus();
    findRef.current?.select();
  }, []);
  const none = props.matchCount === 0;

  const onFindKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      if (event.shiftKey) props.onFindPrevious();
      else props.onFindNext();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      props.onClose();
    }
  };
  const onReplaceKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      props.onReplaceActive();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      props.onClose();
    }
  };

  return (
    <div className="find-replace floating-panel" role="search">
      <div className="find-replace-row">
        <input
          ref={findRef}
          type="text"
          placeholder="Find"
          value={props.query}
          onChange={(e) => props.onQueryChange(e.target.value)}
          onKeyDown={onFindKey}
        />
        <span className="find-replace-count">{matchCountText(props.matchCount, props.activeIndex)}</span>
        <button type="button" title="Previous" disabled={none} onClick={props.onFindPrevious}>
          ↑
        </button>
        <button type="button" title="Next" disabled={none} onClick={props.onFindNext}>
          ↓
        </button>
        <button
          type="button"
          title="Match case"
          className={props.caseSensitive ? 'find-replace-toggle-active' : undefined}
          aria-pressed={props.caseSensitive}
          onClick={props.onToggleCaseSensitive}
        >
          Aa
        </button>
        <button type="button" title="Toggle replace" onClick={props.onToggleReplace}>
          {props.showReplace ? '▾' : '▸'}
        </button>
        <button type="button" aria-label="Close find and replace" onClick={props.onClose}>
          ×
        </button>
      </div>
      {props.showReplace && (
        <div className="find-replace-row">
          <input
            type="text"
            placeholder="Replace"
            value={props.replacement}
            onChange={(e) => props.onReplacementChange(e.target.value)}
            onKeyDown={onReplaceKey}
          />
          <button type="button" disabled={none} onClick={props.onReplaceActive}>
            Replace
          </button>
          <button type="button" disabled={none} onClick={props.onReplaceAll}>
            Replace All
          </button>
        </div>
      )}
    </div>
  );
}
